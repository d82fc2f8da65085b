; The installer of trench for Windows, made by scripts/windows with makensis:
;   makensis -DVERSION=... -DSTAGE=FOLDER -DICON=FILE -DOUT=FILE installer.nsi
; A 64-bit installer (as the programs are) for a per-user install (no administrator
; asked) in %LOCALAPPDATA%\Programs\trench, an entry in the Start menu, and an
; uninstaller that Windows's list of programs knows.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\trench"
Name "trench ${VERSION}"
OutFile "${OUT}"
InstallDir "$LOCALAPPDATA\Programs\trench"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "trench"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\trench.lnk" "$INSTDIR\trench.exe" "--error-window" "$INSTDIR\trench.exe"
  WriteRegStr HKCU "${KEY}" "DisplayName" "trench"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "The trench developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\trench.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

; The player's settings and game folder (%APPDATA%\trench, %LOCALAPPDATA%\trench) stay:
; they hold the scores.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\trench.lnk"
  RMDir /r "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd
