/*
 * Text conversions ask Windows for the length first and then fill a string of that size, and error
 * texts pass through the same UTF-8 conversion.
 */
#include "platform/native/win32/text.h"

#include <atomic>
#include <chrono>

namespace platform::native {

std::wstring widen(std::string_view text) {
  // A size of zero makes the conversion call fail, so empty text returns early.
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // The explicit size keeps a terminator out of the count: the two bytes of "é" give length 1.
  const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
  return wide;
}

std::string narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, bytes.data(), length, nullptr, nullptr);
  return bytes;
}

std::wstring unique_letters() {
  static std::atomic<unsigned long long> counter{0};
  constexpr std::wstring_view letters =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // Multiplying by an odd number keeps counter values distinct, so calls within one tick still
  // differ here.
  unsigned long long value = (counter.fetch_add(1) + 1) * 0x9E3779B97F4A7C15ull ^
                             static_cast<unsigned long long>(ticks) ^
                             (static_cast<unsigned long long>(::GetCurrentProcessId()) << 32);
  std::wstring text;
  for (int i = 0; i < 6; ++i) {
    // Base 62, lowest digit first: 63 gives "BBAAAA". Six digits keep only the remainder modulo
    // 62^6, so names can repeat.
    text += letters[value % letters.size()];
    value /= letters.size();
  }
  return text;
}

std::string error_words(DWORD error) {
  wchar_t* words = nullptr;
  // Windows allocates the buffer and stores its address in words, hence the cast and LocalFree.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&words), 0, nullptr);
  std::string text = length > 0 ? narrow({words, length}) : "error " + std::to_string(error);
  ::LocalFree(words);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

}  // namespace platform::native
