#!/usr/bin/python3
"""A file system whose folder "stuck" never answers, as a network share
that has gone away: every look at it (a stat, a listing) waits until this
process is killed. The root lists it and answers at once.
usage: hung_mount.py MOUNT_POINT"""

import errno
import stat
import sys
import threading

from fusepy import FUSE, FuseOSError, Operations


class Hung(Operations):
    def getattr(self, path, fh=None):
        if path == "/":
            return {"st_mode": stat.S_IFDIR | 0o755, "st_nlink": 3}
        if path == "/stuck" or path.startswith("/stuck/"):
            threading.Event().wait()
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        if path == "/":
            return [".", "..", "stuck"]
        threading.Event().wait()
        return []


if __name__ == "__main__":
    FUSE(Hung(), sys.argv[1], foreground=True, ro=True, nothreads=False)
