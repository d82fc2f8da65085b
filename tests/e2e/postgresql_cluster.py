# A throwaway PostgreSQL cluster for the board's tests and benchmarks (imported): initdb
# and pg_ctl in a temporary folder, as the postgres user when run as root, listening on
# a socket in that folder only (no TCP port at all).
import glob
import os
import shutil
import subprocess
import tempfile


def postgresql_bin():
    """The folder of initdb and pg_ctl; None when PostgreSQL is not installed."""
    for folder in sorted(glob.glob("/usr/lib/postgresql/*/bin"), reverse=True):
        if os.path.exists(os.path.join(folder, "initdb")):
            return folder
    return None


class Cluster:
    def __init__(self):
        self.bin = postgresql_bin()
        self.as_user = []
        if os.geteuid() == 0:
            # The server runs as postgres, which must reach its folder: a test's own
            # temporary folder is private to root, so the cluster's goes in /tmp.
            self.folder = tempfile.mkdtemp(prefix="trench-pg-", dir="/tmp")
            shutil.chown(self.folder, "postgres", "postgres")
            self.as_user = ["runuser", "-u", "postgres", "--"]
        else:
            self.folder = tempfile.mkdtemp(prefix="trench-pg-")
        self.data = os.path.join(self.folder, "data")
        self.databases = 0
        try:
            self._run("initdb", "-D", self.data, "-A", "trust", "-U", "postgres", "--no-sync",
                      "-E", "UTF8")
            self._run("pg_ctl", "-D", self.data, "-l", os.path.join(self.folder, "log"), "-w",
                      "-o", f"-c listen_addresses='' -k {self.folder} -c max_connections=300",
                      "start")
        except Exception:
            shutil.rmtree(self.folder, ignore_errors=True)
            raise

    def _run(self, program, *args):
        done = subprocess.run(self.as_user + [os.path.join(self.bin, program), *args],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0:
            raise RuntimeError(f"{program} failed: {done.stderr.strip()}")

    def new_database(self):
        """A fresh, empty database's URL."""
        self.databases += 1
        name = f"board{self.databases}"
        self._run("createdb", "-h", self.folder, "-U", "postgres", name)
        return f"postgresql:///{name}?host={self.folder}&user=postgres"

    def query(self, database, sql):
        """What psql prints for `sql` on the database of that URL (unaligned, no headers)."""
        name = database.split("///")[1].split("?")[0]
        return subprocess.run(self.as_user + [os.path.join(self.bin, "psql"), "-h", self.folder,
                                              "-U", "postgres", "-d", name, "-v",
                                              "ON_ERROR_STOP=1", "-q", "-t", "-A"],
                              input=sql, text=True, check=True, capture_output=True).stdout

    def stop(self):
        try:
            self._run("pg_ctl", "-D", self.data, "-m", "fast", "-w", "stop")
        finally:
            shutil.rmtree(self.folder, ignore_errors=True)
