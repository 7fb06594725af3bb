"""Programs and data files go to the workers by content, never by path.

The driver reads each file, names it by the SHA-256 of its bytes and registers one worker plugin
that carries the bytes. The scheduler hands the plugin to every worker once, also to workers that
join later; the worker writes each file into its cache folder under the file's hash and checks
the written bytes. A task names the files it needs by hash and checks them again before it runs
them, so a stale or damaged copy never plays.
"""
import hashlib
import os
import tempfile

from distributed.diagnostics.plugin import WorkerPlugin

CACHE_ENV = "TARVIN_CLUSTER_CACHE"


def cache_root():
    return os.environ.get(CACHE_ENV) or os.path.join(tempfile.gettempdir(), "tarvin-cluster-%d" % os.getuid())


def digest(data):
    return hashlib.sha256(data).hexdigest()


def file_digest(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            h.update(block)
    return h.hexdigest()


class ShippedFile:
    """A file as the driver read it: its name (kept, as a program may behave by its own name),
    its hash and whether it runs."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.name = os.path.basename(path)
        self.sha = digest(self.data)
        self.executable = os.access(path, os.X_OK)

    def ref(self):
        return {"sha": self.sha, "name": self.name}


def install(sha, name, data, executable, root=None):
    """Writes the bytes under root/sha/name unless a checked copy is there; returns the path."""
    folder = os.path.join(root or cache_root(), sha)
    path = os.path.join(folder, name)
    if os.path.exists(path) and file_digest(path) == sha:
        return path
    if digest(data) != sha:
        raise RuntimeError("%s arrived damaged: its bytes do not match hash %s" % (name, sha))
    os.makedirs(folder, exist_ok=True)
    fd, temp = tempfile.mkstemp(dir=folder, prefix=".part-")
    with os.fdopen(fd, "wb") as f:
        f.write(data)
    os.chmod(temp, 0o755 if executable else 0o644)
    os.replace(temp, path)  # atomic: other workers on this machine see the whole file or none
    return path


def locate(ref, root=None):
    """The checked path of a shipped file on this worker. Raises when it is missing or differs."""
    path = os.path.join(root or cache_root(), ref["sha"], ref["name"])
    if not os.path.exists(path):
        raise RuntimeError("%s (%s) is not on this worker" % (ref["name"], ref["sha"][:12]))
    if file_digest(path) != ref["sha"]:
        raise RuntimeError("%s on this worker does not match hash %s" % (path, ref["sha"][:12]))
    return path


class ShipFiles(WorkerPlugin):
    """The worker plugin that carries the files (distributed.WorkerPlugin's interface)."""

    def __init__(self, files):
        self.name = "tarvin-files-" + digest("".join(sorted(f.sha for f in files)).encode())[:16]
        self.files = [(f.sha, f.name, f.data, f.executable) for f in files]

    def setup(self, worker=None):
        for sha, name, data, executable in self.files:
            install(sha, name, data, executable)

    def teardown(self, worker=None):
        pass
