"""quarn-update --save PATH never harms what PATH names, end to end with the real binary and
the local update server: one table of what PATH may be (a device node, a named pipe, a
socket, a folder, links, a file of its own mode and owner) and one of signals that land
while a large update is being saved."""

import hashlib
import os
import re
import resource
import shutil
import signal
import socket
import stat
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "network"))
import signature_cases  # noqa: E402
from quarn_test_support import PeerFolderTestCase  # noqa: E402
from signature_cases import HEADER, WRONG  # noqa: E402
from test_quarn_update import QUARN_UPDATE, generated_update  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

SIZE = 64 * 1024
# The figure: large enough that writing it to the disk takes a while, so that a
# signal lands in the middle of the save.
LARGE = 600 * 1000 * 1000
REPLACES_ONLY_A_FILE = "The update was not downloaded: {path} is {kind}, not a file, and --save replaces only a file."
LINK_REPLACES_ONLY_A_FILE = ("The update was not downloaded: {path} leads to {target}, which is {kind}, not a file, "
                             "and --save replaces only a file.")
NOBODY = 65534
# Many times the buffers the save writes through, and no multiple of any power of two, so
# that a piece lost, repeated or put in the wrong place shows.
STREAMED = 24 * 1024 * 1024 + 12345
NOT_SAVED = texts.kNotSaved
DIGEST_MISMATCH = texts.kDigestMismatch
DIGEST_DIFFERS = ("The update did not arrive intact: its SHA-256 digest differs from the one in the update "
                  "server's Repr-Digest header, so it was not used.")
# The rows of the first table whose file keeps a mode of its own.
MODES = {"0600 file": 0o600, "read-only file": 0o444, "file its owner may not read": 0o040}


def snapshot(folder):
    """Everything a listing of `folder` shows of its entries, links and nodes included."""
    entries = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        info = os.lstat(path)
        entries[name] = (stat.S_IFMT(info.st_mode), stat.S_IMODE(info.st_mode), info.st_uid, info.st_gid,
                         info.st_rdev, os.readlink(path) if stat.S_ISLNK(info.st_mode) else None,
                         info.st_size if stat.S_ISREG(info.st_mode) else None,
                         info.st_mtime_ns if stat.S_ISREG(info.st_mode) else None)
    return entries


def content(path):
    with open(path, "rb") as f:
        return f.read()


def traced_calls(trace):
    """The calls in strace's -f output at `trace`, in order, as (name, arguments, result);
    a call that another thread cut in two is joined again."""
    calls, pending = [], {}
    with open(trace, encoding="utf-8", errors="replace") as f:
        lines = f.readlines()
    for line in lines:
        tid, _, rest = line.rstrip("\n").partition(" ")
        rest = rest.strip()
        if rest.endswith("<unfinished ...>"):
            pending[tid] = rest[:-len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"<\.\.\. \w+ resumed>(.*)", rest)
        if resumed:
            rest = pending.pop(tid, "") + resumed.group(1)
        call = re.match(r"(\w+)\((.*)\)\s+=\s+(-?\d+)", rest)
        if call:
            calls.append((call.group(1), call.group(2), int(call.group(3))))
    return calls


class SaveTargets(PeerFolderTestCase):
    folder_prefix = "qs"

    def setUp(self):
        super().setUp()
        self.folder = os.path.join(self.dir.name, "target")
        os.makedirs(self.folder)

    def server(self, size):
        return self.dir.server("--size", str(size)).server_address

    def environment(self, server):
        return dict(os.environ, QUARN_UPDATE_SERVER=server, XDG_CONFIG_HOME=self.config, QUARN_STALL_SECONDS="30")

    def in_folder(self, name):
        return os.path.join(self.folder, name)

    def make(self, kind, name):
        """Makes what the table names at `name` in the target folder; returns its path."""
        path = self.in_folder(name)
        if kind == "device node":
            # Another /dev/null: what replacing it would break is plain to see.
            os.mknod(path, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        elif kind == "named pipe":
            os.mkfifo(path)
        elif kind == "socket":
            listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listener.bind(path)
            self.addCleanup(listener.close)
        elif kind == "folder":
            os.makedirs(path)
        return path

    def test_what_path_names_is_refused_or_replaced_as_it_must_be(self):
        root = os.geteuid() == 0
        server = self.server(SIZE)
        update = generated_update(SIZE)
        cases = [
            # name, how it is made, the text (None: saved), what must hold afterwards
            ("/dev/null", None, REPLACES_ONLY_A_FILE.format(path="/dev/null", kind=texts.kSaveKindDevice), None),
            ("node", "device node", REPLACES_ONLY_A_FILE.format(path="{path}", kind=texts.kSaveKindDevice), None),
            ("pipe", "named pipe", REPLACES_ONLY_A_FILE.format(path="{path}", kind=texts.kSaveKindFifo), None),
            ("socket", "socket", REPLACES_ONLY_A_FILE.format(path="{path}", kind=texts.kSaveKindSocket), None),
            ("folder", "folder", REPLACES_ONLY_A_FILE.format(path="{path}", kind=texts.kSaveKindFolder), None),
            ("link to a pipe", "link to a pipe",
             LINK_REPLACES_ONLY_A_FILE.format(path="{path}", target="{folder}/pipe-behind", kind=texts.kSaveKindFifo),
             None),
            ("link to a missing folder", "dangling link into nothing",
             "The update could not be saved as {path} (it leads to {folder}/absent/update.bin, whose folder could "
             "not be found: No such file or directory).", None),
            ("link loop", "link loop",
             "The update could not be saved as {path} (its name could not be followed: Too many levels of symbolic "
             "links).", None),
            ("no folder", "nothing, in no folder",
             "The update could not be saved as {path} (its folder could not be found: No such file or directory).",
             None),
            ("chain of links", "chain of links", None, "link kept, file replaced"),
            ("dangling link", "dangling link", None, "file made where the link leads"),
            ("0600 file", "file of its own mode", None, "mode kept"),
            # A file this user may not write is replaced all the same: the rename needs
            # only the write permission of the folder.
            ("read-only file", "file of its own mode", None, "mode kept"),
            # Nor read: root's own access is no part of the file's mode.
            ("file its owner may not read", "file of its own mode", None, "mode kept"),
            # Another user's file lends the update neither its owner nor its mode: the
            # update is a new file of this user's, as if none had been there.
            ("file of another owner", "file of another owner", None, "new file"),
            ("new file", None, None, "new file"),
        ]
        for name, kind, text, after in cases:
            with self.subTest(name):
                if kind in ("device node", "file of another owner") and not root:
                    self.skipTest("needs root: mknod and chown")
                path = name if name.startswith("/") else self.in_folder(name.replace(" ", "-"))
                if kind == "link to a pipe":
                    self.make("named pipe", "pipe-behind")
                    os.symlink("pipe-behind", path)
                elif kind == "dangling link into nothing":
                    os.symlink(os.path.join(self.folder, "absent", "update.bin"), path)
                elif kind == "link loop":
                    os.symlink("link-loop-back", path)
                    os.symlink("link-loop", self.in_folder("link-loop-back"))
                elif kind == "nothing, in no folder":
                    path = os.path.join(self.folder, "absent", "update.bin")
                elif kind == "chain of links":
                    with open(self.in_folder("saved.bin"), "wb") as f:
                        f.write(b"the earlier update")
                    os.symlink("saved.bin", self.in_folder("first-link"))
                    os.symlink(self.in_folder("first-link"), path)
                elif kind == "dangling link":
                    os.symlink("made-by-save.bin", path)
                elif kind in ("file of its own mode", "file of another owner"):
                    with open(path, "wb") as f:
                        f.write(b"the earlier update")
                    os.chmod(path, MODES.get(name, 0o640))
                    if kind == "file of another owner":
                        os.chown(path, NOBODY, NOBODY)
                elif kind is not None:
                    self.make(kind, os.path.basename(path))
                before = snapshot(self.folder)
                null_before = os.stat("/dev/null")

                result = subprocess.run([QUARN_UPDATE, "--save", path], env=self.environment(server),
                                        capture_output=True, text=True, timeout=60)

                if text is not None:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.splitlines(),
                                     ["quarn-update: " + text.format(path=path, folder=self.folder)])
                    # Refused before the download: nothing was asked of the server.
                    self.assertNotIn("Downloading", result.stdout)
                    self.assertEqual(snapshot(self.folder), before)
                    after_null = os.stat("/dev/null")
                    self.assertTrue(stat.S_ISCHR(after_null.st_mode))
                    self.assertEqual((after_null.st_rdev, after_null.st_ino), (null_before.st_rdev, null_before.st_ino))
                    continue

                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn(f"The update was saved as {path} ({SIZE} bytes).", result.stdout)
                self.assertEqual(content(path), update)
                if after == "link kept, file replaced":
                    self.assertEqual(os.readlink(path), self.in_folder("first-link"))
                    self.assertEqual(os.readlink(self.in_folder("first-link")), "saved.bin")
                    self.assertEqual(content(self.in_folder("saved.bin")), update)
                elif after == "file made where the link leads":
                    self.assertEqual(os.readlink(path), "made-by-save.bin")
                    self.assertTrue(stat.S_ISREG(os.lstat(self.in_folder("made-by-save.bin")).st_mode))
                elif after == "mode kept":
                    self.assertEqual(oct(stat.S_IMODE(os.stat(path).st_mode)), oct(MODES[name]))
                elif after == "new file":
                    mask = os.umask(0)
                    os.umask(mask)
                    info = os.stat(path)
                    self.assertEqual((info.st_uid, info.st_gid, oct(stat.S_IMODE(info.st_mode))),
                                     (os.geteuid(), os.getegid(), oct(0o666 & ~mask)))
                # Only what PATH names changed: no temporary file, of whatever name, is left
                # beside it.
                made = {os.path.basename(path)} if kind is None else set()
                if after == "file made where the link leads":
                    made = {"made-by-save.bin"}
                self.assertEqual(sorted(os.listdir(self.folder)), sorted(set(before) | made))

    def test_what_a_user_may_not_write_is_replaced_or_refused_as_it_must_be(self):
        """The rows a user other than root meets, run as nobody: the folder's write
        permission decides, not the file's."""
        if os.geteuid() != 0:
            self.skipTest("needs root: setpriv to another user")
        os.chmod(self.dir.name, 0o711)  # nobody may pass through to the folders below
        own = os.path.join(self.dir.name, "nobody's")
        os.makedirs(own)
        os.chown(own, NOBODY, NOBODY)
        server = self.server(SIZE)
        update = generated_update(SIZE)
        not_made = "The update could not be saved as {path} (a new file beside it could not be made: Permission denied)."
        mask = os.umask(0)
        os.umask(mask)
        cases = [
            # name, the folder, the file there before (None: none) and its owner, the text
            # (None: saved), the mode it is saved with
            ("a read-only file of nobody's own", own, 0o444, NOBODY, None, 0o444),
            # Root's file, group-writable: nobody's update must not stay writable by root's
            # group, nor its owner keep a way to change it.
            ("root's file in nobody's folder", own, 0o664, 0, None, 0o666 & ~mask),
            ("nobody's file in root's folder", self.folder, 0o644, NOBODY, not_made, None),
            ("a new file in root's folder", self.folder, None, None, not_made, None),
        ]
        for name, folder, mode, owner, text, saved_mode in cases:
            with self.subTest(name):
                path = os.path.join(folder, name.replace(" ", "-").replace("'", ""))
                if mode is not None:
                    with open(path, "wb") as f:
                        f.write(b"the earlier update")
                    os.chown(path, owner, owner)
                    os.chmod(path, mode)
                before = snapshot(folder)

                result = subprocess.run(
                    ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", QUARN_UPDATE, "--save", path],
                    env=self.environment(server), capture_output=True, text=True, timeout=60)

                if text is not None:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + text.format(path=path)])
                    self.assertEqual(snapshot(folder), before)
                    continue
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(content(path), update)
                info = os.stat(path)
                self.assertEqual((info.st_uid, info.st_gid, oct(stat.S_IMODE(info.st_mode))),
                                 (NOBODY, NOBODY, oct(saved_mode)))
                self.assertEqual(sorted(os.listdir(folder)), sorted(before))

    def test_links_in_a_shared_sticky_folder_are_followed_as_the_kernel_follows_them(self):
        """Links that nobody (played with setpriv) plants in a folder that anyone may write,
        with the sticky bit (as /tmp), and root's --save through them: each link is followed
        only where the kernel itself follows it with fs.protected_symlinks=1, which the
        test checks first with root's own stat()."""
        if os.geteuid() != 0:
            self.skipTest("needs root: setpriv to another user, and the kernel's setting")
        setting = "/proc/sys/fs/protected_symlinks"
        # Where the setting cannot be made (a container's read-only /proc/sys), the saves
        # are checked all the same, against the rule as the kernel documents it.
        kernel_rule_on = False
        try:
            with open(setting) as f:
                kept = f.read().strip()
            with open(setting, "w") as f:
                f.write("1")
            kernel_rule_on = True

            def restore():
                with open(setting, "w") as f:
                    f.write(kept)
            self.addCleanup(restore)
        except OSError as error:
            print(f"fs.protected_symlinks cannot be set here ({error}): the kernel's own verdict is not compared",
                  file=sys.stderr)
        os.chmod(self.dir.name, 0o711)  # nobody may pass through to the folders below
        shared = os.path.join(self.dir.name, "shared")  # root's, as /tmp is
        nobodys_shared = os.path.join(self.dir.name, "nobodys-shared")
        nobodys_own = os.path.join(self.dir.name, "nobodys-own")
        for folder, owner, mode in ((shared, 0, 0o1777), (nobodys_shared, NOBODY, 0o1777),
                                    (nobodys_own, NOBODY, 0o755)):
            os.makedirs(folder)
            os.chown(folder, owner, owner)
            os.chmod(folder, mode)
        server = self.server(SIZE)
        update = generated_update(SIZE)
        refused = "The update could not be saved as {path} (its name could not be followed: Permission denied)."
        cases = [
            # name, where the link is, whose it is, what it leads to (in root's folder), the
            # text (None: saved through the link)
            ("another user's link to root's file", shared, "nobody", "victim.bin", refused),
            ("another user's dangling link", shared, "nobody", "absent.bin", refused),
            ("root's link through another user's", self.folder, "root", "via-nobody", refused),
            ("root's own link", shared, "root", "own.bin", None),
            ("the folder owner's link", nobodys_shared, "nobody", "folder-owners.bin", None),
            ("another user's link in a folder that is not shared", nobodys_own, "nobody", "not-shared.bin", None),
        ]
        for name, folder, whose, leads_to, text in cases:
            with self.subTest(name):
                path = os.path.join(folder, name.replace(" ", "-").replace("'", ""))
                target = self.in_folder(leads_to)
                if leads_to == "via-nobody":
                    # Root's link in root's folder to a link nobody planted in the shared one.
                    planted = os.path.join(shared, "planted-by-nobody")
                    subprocess.run(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "ln",
                                    "-s", self.in_folder("victim.bin"), planted], check=True)
                    target = planted
                elif leads_to != "absent.bin":
                    with open(target, "wb") as f:
                        f.write(b"the earlier update")
                if whose == "nobody":
                    subprocess.run(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "ln",
                                    "-s", target, path], check=True)
                else:
                    os.symlink(target, path)
                # What the kernel itself does with the link, for root.
                try:
                    os.stat(path)
                    kernel_follows = True
                except PermissionError:
                    kernel_follows = False
                except FileNotFoundError:
                    kernel_follows = True  # followed, to nothing
                if kernel_rule_on:
                    self.assertEqual(kernel_follows, text is None, "the kernel's rule is not the one the test expects")
                before = {where: snapshot(where) for where in (self.folder, folder, shared)}

                result = subprocess.run([QUARN_UPDATE, "--save", path], env=self.environment(server),
                                        capture_output=True, text=True, timeout=60)

                if text is not None:
                    self.assertEqual(result.returncode, 1, result.stderr)
                    self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + text.format(path=path)])
                    self.assertNotIn("Downloading", result.stdout)
                    # Neither root's file nor a new one where the link points.
                    self.assertEqual({where: snapshot(where) for where in before}, before)
                    continue
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(content(target), update)
                self.assertEqual(os.readlink(path), target)

    def test_a_file_system_that_cannot_take_the_update_leaves_the_folder_as_it_was(self):
        """A small tmpfs, full before the update is whole, and one mounted read-only; each in
        a mount namespace of the program's own, over the target folder."""
        if os.geteuid() != 0:
            self.skipTest("needs root: mount")
        if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace here")
        server = self.server(SIZE)
        path = self.in_folder("update.bin")
        # In the namespace: the file system, the file there before, the save; then what the
        # folder holds, for the test to read.
        script = ('mount -t tmpfs -o "$2" none "$1" || exit 100\n'
                  'printf "the earlier update" > "$1/update.bin" && chmod 640 "$1/update.bin" || exit 100\n'
                  'if [ "$3" = read-only ]; then mount -o remount,ro "$1" || exit 100; fi\n'
                  '"$4" --save "$1/update.bin" > /dev/null\n'
                  'status=$?\n'
                  'ls -A "$1"; echo --; stat -c %a "$1/update.bin"; cat "$1/update.bin"\n'
                  'exit $status\n')
        cases = [
            # the file system, its mount options, the text
            ("full", "size=16k", "The update could not be saved as {path} (writing failed: No space left on device)."),
            ("read-only", "size=1m",
             "The update could not be saved as {path} (a new file beside it could not be made: Read-only file "
             "system)."),
        ]
        for kind, options, text in cases:
            with self.subTest(kind):
                result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                                         self.folder, options, kind, QUARN_UPDATE],
                                        env=self.environment(server), capture_output=True, text=True, timeout=60)
                self.assertNotEqual(result.returncode, 100, "the file system could not be made: " + result.stderr)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertEqual(result.stderr.splitlines(), ["quarn-update: " + text.format(path=path)])
                names, _, rest = result.stdout.partition("--\n")
                self.assertEqual(names.splitlines(), ["update.bin"])
                self.assertEqual(rest, "640\nthe earlier update")

    def test_the_update_is_on_the_disk_before_its_name_and_its_name_after(self):
        """What the program asks of the kernel, as strace shows it: the new file synced
        (fsync: its data, its mode and owner) before it is renamed over PATH, and PATH's
        folder synced after, so that a power cut leaves the one or the other whole."""
        if shutil.which("strace") is None:
            self.skipTest("strace is not installed")
        server = self.server(SIZE)
        path = self.in_folder("update.bin")
        with open(path, "wb") as f:
            f.write(b"the earlier update")
        trace = os.path.join(self.dir.name, "trace")
        # A sanitizer build's leak check cannot run under a tracer: it is left to the other cases.
        traced = dict(self.environment(server))
        traced["ASAN_OPTIONS"] = ":".join(filter(None, [traced.get("ASAN_OPTIONS", ""), "detect_leaks=0"]))
        result = subprocess.run(["strace", "-f", "-qq", "-o", trace, "-e",
                                 "trace=open,openat,fsync,fdatasync,rename,renameat,renameat2,close",
                                 QUARN_UPDATE, "--save", path],
                                env=traced, capture_output=True, text=True, timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(content(path), generated_update(SIZE))
        calls = traced_calls(trace)
        # A rename onto PATH, or an exchange with it (renameat2's flags after the names).
        onto_path = re.compile(re.escape(f'"{path}"') + r"(, RENAME_\w+)?$")
        renamed = [i for i, (name, args, ret) in enumerate(calls)
                   if name.startswith("rename") and onto_path.search(args) and ret == 0]
        self.assertEqual(len(renamed), 1, calls)
        # The last file opened in the folder, or beside PATH, before the rename is the new one.
        folder = f'"{self.folder}"'
        opened = [(i, ret) for i, (name, args, ret) in enumerate(calls[:renamed[0]]) if name in ("open", "openat") and
                  ret >= 0 and ((folder in args and "O_TMPFILE" in args) or f'"{path}.' in args)]
        self.assertTrue(opened, calls)
        new_file, descriptor = opened[-1]
        self.assertIn(("fsync", str(descriptor), 0), calls[new_file:renamed[0]])
        after = calls[renamed[0]:]
        folders = [(i, ret) for i, (name, args, ret) in enumerate(after)
                   if name in ("open", "openat") and folder in args and "O_DIRECTORY" in args and ret >= 0]
        self.assertTrue(any(("fsync", str(fd), 0) in after[i:] for i, fd in folders), after)

    def keys(self):
        keys = signature_cases.Keys(os.path.join(self.dir.name, "keys"))
        return keys

    def run_save(self, server, path, *options, key=None, timeout=120):
        env = self.environment(server)
        env.pop("QUARN_UPDATE_KEY", None)
        if key is not None:
            env["QUARN_UPDATE_KEY"] = key
        return subprocess.run([QUARN_UPDATE, "--save", path, *options], env=env, capture_output=True, text=True,
                              timeout=timeout)

    def test_an_update_larger_than_the_save_buffers_arrives_whole_with_each_check(self):
        """The update goes to its file as it arrives, hashed on the way: every check on the
        way passes it, and the file holds exactly the bytes served."""
        os.makedirs(os.path.join(self.dir.name, "keys"))
        keys = self.keys()
        expected = generated_update(STREAMED)
        pinned = hashlib.sha256(expected).hexdigest()
        cases = [
            # name, the server's options, quarn-update's options, the maker's key is set
            ("no digest", [], [], False),
            ("the server's SHA-256", ["--scenario", "digest"], [], False),
            ("the server's SHA-512", ["--scenario", "digest-sha512"], [], False),
            ("the digest given", [], ["--sha256", pinned], False),
            ("signed, with every digest", ["--scenario", "digest-both", "--sign-key", keys.maker], ["--sha256", pinned],
             True),
        ]
        for name, server_options, options, keyed in cases:
            with self.subTest(name):
                server = self.dir.server("--size", str(STREAMED), *server_options).server_address
                path = self.in_folder("update.bin")
                with open(path, "wb") as f:
                    f.write(b"the earlier update")
                result = self.run_save(server, path, *options, key=keys.maker_public if keyed else None)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                self.assertIn(f"The update was saved as {path} ({STREAMED} bytes).", result.stdout)
                self.assertTrue(content(path) == expected, "the saved update differs from the one served")
                names = ["update.bin", "update.bin.sig"] if keyed else ["update.bin"]
                self.assertEqual(sorted(os.listdir(self.folder)), names)
                for name in names:
                    os.unlink(self.in_folder(name))

    def test_a_failure_late_in_a_large_update_leaves_the_folder_as_it_was(self):
        """Whatever fails once most of the update is in its file (a digest, the signature,
        the connection), the folder holds what it held before: no file, no temporary file,
        the earlier update as it was."""
        os.makedirs(os.path.join(self.dir.name, "keys"))
        keys = self.keys()
        cases = [
            # name, the server's options, quarn-update's options, the maker's key is set, the first line
            ("the server's digest is of other bytes", ["--scenario", "digest-wrong"], [], False, DIGEST_DIFFERS),
            ("the digest given is another", [], ["--sha256", "ab" * 32], False, DIGEST_MISMATCH),
            ("the signature is another key's", ["--sign-key", keys.other], [], True, WRONG.format(where=HEADER)),
            ("the connection is cut", ["--scenario", "cut"], [], False, None),
            ("the body ends early", ["--scenario", "short-body"], [], False,
             f"The download ended early: {STREAMED // 2} of {STREAMED} bytes arrived."),
        ]
        for name, server_options, options, keyed, text in cases:
            with self.subTest(name):
                server = self.dir.server("--size", str(STREAMED), *server_options).server_address
                path = self.in_folder("update.bin")
                with open(path, "wb") as f:
                    f.write(b"the earlier update")
                before = snapshot(self.folder)
                result = self.run_save(server, path, *options, key=keys.maker_public if keyed else None)
                self.assertEqual(result.returncode, 1, result.stderr)
                lines = result.stderr.splitlines()
                if text is not None:
                    self.assertEqual(lines[0], "quarn-update: " + text)
                if text != DIGEST_MISMATCH:  # the download itself failed
                    self.assertEqual(lines[-1], "quarn-update: " + NOT_SAVED)
                self.assertEqual(snapshot(self.folder), before)
                self.assertEqual(content(path), b"the earlier update")

    def test_a_signature_that_finds_the_file_system_full_takes_the_update_back_out(self):
        """A tmpfs with room for the earlier update and the new one, but not for the
        signature: the update is whole, checked and named beside PATH when the signature
        cannot be written, and it goes again."""
        if os.geteuid() != 0:
            self.skipTest("needs root: mount")
        if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
            self.skipTest("no mount namespace here")
        os.makedirs(os.path.join(self.dir.name, "keys"))
        keys = self.keys()
        size = 6 * 1024 * 1024  # whole pages: the file system's room is counted in them
        page = os.sysconf("SC_PAGE_SIZE")
        server = self.dir.server("--size", str(size), "--sign-key", keys.maker).server_address
        path = self.in_folder("update.bin")
        script = ('mount -t tmpfs -o "size=$2" none "$1" || exit 100\n'
                  'printf "the earlier update" > "$1/update.bin" || exit 100\n'
                  '"$3" --save "$1/update.bin" > /dev/null\n'
                  'status=$?\n'
                  'ls -A "$1"; echo --; cat "$1/update.bin"\n'
                  'exit $status\n')
        env = dict(self.environment(server), QUARN_UPDATE_KEY=keys.maker_public)
        result = subprocess.run(["unshare", "--mount", "--propagation", "private", "sh", "-c", script, "sh",
                                 self.folder, str(size + page), QUARN_UPDATE],
                                env=env, capture_output=True, text=True, timeout=60)
        self.assertNotEqual(result.returncode, 100, "the file system could not be made: " + result.stderr)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr.splitlines(),
                         [f"quarn-update: The update could not be saved as {path}.sig (writing failed: No space left "
                          "on device)."])
        names, _, rest = result.stdout.partition("--\n")
        self.assertEqual(names.splitlines(), ["update.bin"])
        self.assertEqual(rest, "the earlier update")

    def saving(self, server, path, hide_proc=False):
        """quarn-update --save PATH running; with `hide_proc`, in a mount namespace of its
        own whose /proc is empty, so that its file without a name cannot be named through
        /proc and it saves through a named temporary file instead."""
        command = [QUARN_UPDATE, "--save", path]
        if hide_proc:
            command = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                       'mount -t tmpfs none /proc && exec "$@"', "sh", *command]

        def as_started_by_a_user():
            # The signals with their default actions, whatever the test runner ignores; and
            # no core file of 600 MB from SIGQUIT's.
            for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT):
                signal.signal(number, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        return subprocess.Popen(command, env=self.environment(server), cwd=self.dir.name,
                                preexec_fn=as_started_by_a_user, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)

    def saving_into(self, process, folder, named):
        """Waits until `process` is writing the update into `folder`: into a file without a
        name that it holds open, or with `named` into a temporary file, whatever its name,
        that the folder did not hold before. False when it ended first."""
        before = set(os.listdir(folder))
        while process.poll() is None:
            if named:
                if set(os.listdir(folder)) - before:
                    return True
            else:
                try:
                    held = [os.readlink(f"/proc/{process.pid}/fd/{fd}") for fd in os.listdir(f"/proc/{process.pid}/fd")]
                except OSError:
                    held = []
                if any(h.startswith(folder + "/") for h in held):
                    return True
            time.sleep(0.001)
        return False

    def test_a_signal_during_a_large_save_leaves_the_folder_as_it_was(self):
        server = self.server(LARGE)
        hidden_proc = subprocess.run(["unshare", "--mount", "sh", "-c", "mount -t tmpfs none /proc"],
                                     capture_output=True).returncode == 0
        cases = [
            (signal.SIGTERM, False),
            (signal.SIGINT, False),
            (signal.SIGHUP, False),
            (signal.SIGQUIT, False),
            # Not even SIGKILL: the update is written into a file without a name.
            (signal.SIGKILL, False),
            # Where a file cannot be made without a name, the named one is removed.
            (signal.SIGTERM, True),
        ]
        for number, hide_proc in cases:
            with self.subTest(signal=number.name, named_temporary_file=hide_proc):
                if hide_proc and not hidden_proc:
                    self.skipTest("no mount namespace here to hide /proc in")
                path = self.in_folder("update.bin")
                with open(path, "wb") as f:
                    f.write(b"the earlier update")
                before = snapshot(self.folder)
                process = self.saving(server, path, hide_proc)
                try:
                    if not self.saving_into(process, self.folder, named=hide_proc):
                        self.fail("the save ended before the signal could land: " + process.stderr.read().decode())
                    process.send_signal(number)
                    process.wait(timeout=60)
                finally:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                    process.stderr.close()
                # Ended by the signal, as its default action does (under unshare, the shell
                # that exec'd it is the same process).
                self.assertEqual(process.returncode, -number)
                self.assertEqual(snapshot(self.folder), before)
                self.assertEqual(content(path), b"the earlier update")


if __name__ == "__main__":
    unittest.main(verbosity=2)
