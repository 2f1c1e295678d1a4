"""A simulated Quarn is written only when no other user can have put it there, end to end
with the real quarn-update and quarn-sim: its folder belongs to this user (or root) and no
one else may write to it, and its socket and the program serving it belong to this user
(or root). Any other is not offered, and the user is told why. Run as root, the test
hands folders and sockets to another user (nobody) to make them untrusted."""

import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_quarn_update import QUARN_SIM, QUARN_UPDATE, SERVER_SCRIPT, Peer, protocol, read_record  # noqa: E402

NOBODY = 65534
UPDATE = bytes((i * 13 + 5) & 0xFF for i in range(1024 + 20 * 2048))
FOLDER_NOT_OWNED = ("The folder of simulated Quarns {folder} belongs to another user (uid {uid}), so no Quarn in it "
                    "is used: it must belong to this user or to root.")
FOLDER_WRITABLE = ("The folder of simulated Quarns {folder} may be written by other users (mode {mode}), so no "
                   "Quarn in it is used: only its owner may write to it.")
QUARN_NOT_OWNED = ("The simulated Quarn {quarn} belongs to another user (uid {uid}), so it is not used: it must "
                   "belong to this user or to root.")


@unittest.skipUnless(os.geteuid() == 0, "needs root: the folders and sockets are handed to another user")
class SimulatedQuarnTrust(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory(prefix="qt")
        # Another user reaches into it (the Quarn served by nobody's program).
        os.chmod(self.dir.name, 0o755)
        self.peers = []
        update = os.path.join(self.dir.name, "update.bin")
        with open(update, "wb") as f:
            f.write(UPDATE)
        self.server = self.start([sys.executable, SERVER_SCRIPT, "--port", "0", "--update", update])
        self.server_address = "127.0.0.1:" + self.server.ready_line.split()[-1]

    def tearDown(self):
        for peer in reversed(self.peers):
            peer.stop()
        self.dir.cleanup()

    def start(self, args, user=None):
        if user is None:
            peer = Peer(args)
        else:
            # quarn-sim as another user: setpriv changes the user and starts it.
            peer = Peer(["setpriv", f"--reuid={user}", f"--regid={user}", "--clear-groups", *args])
        self.peers.append(peer)
        return peer

    def folder(self, name, owner=None):
        path = os.path.join(self.dir.name, name)
        os.makedirs(path)
        os.chmod(path, 0o755)
        if owner is not None:
            os.chown(path, owner, owner)
        return path

    def sim(self, folder, record, user=None):
        """A simulated Quarn in `folder`; its socket's path."""
        peer = self.start([QUARN_SIM, "--dir", folder, "--record", record], user)
        return peer.ready_line.split()[-1]

    def update(self, folder):
        environment = dict(os.environ, QUARN_SIM_DIR=folder, QUARN_UPDATE_SERVER=self.server_address,
                           XDG_CONFIG_HOME=os.path.join(self.dir.name, "config"))
        return subprocess.run([QUARN_UPDATE, "--wait", "2"], env=environment, capture_output=True, text=True,
                              timeout=60)

    def test_only_a_quarn_no_other_user_can_have_put_there_is_written(self):
        cases = [
            # name, how the Quarn is made untrusted (None: it is trusted), the text
            ("this user's folder", None, None),
            ("folder of another user", "chown folder", FOLDER_NOT_OWNED),
            ("folder the group may write", "chmod 0775", FOLDER_WRITABLE),
            ("folder anyone may write", "chmod 0757", FOLDER_WRITABLE),
            ("shared temporary folder", "chmod 1777", FOLDER_WRITABLE),
            ("socket of another user", "chown socket", QUARN_NOT_OWNED),
            ("socket served by another user's program", "served by nobody", QUARN_NOT_OWNED),
        ]
        for name, how, text in cases:
            with self.subTest(name):
                folder = self.folder(name.replace(" ", "-").replace("'", ""))
                record = os.path.join(folder, "record.txt")
                if how == "served by nobody":
                    # nobody's quarn-sim in nobody's folder; its socket is then moved into
                    # this user's folder and given to this user: the file looks trusted,
                    # the program behind it is not.
                    own = self.folder(name.replace(" ", "-").replace("'", "") + "-nobody", owner=NOBODY)
                    record = os.path.join(own, "record.txt")
                    socket_path = self.sim(own, record, user=NOBODY)
                    moved = os.path.join(folder, os.path.basename(socket_path))
                    os.rename(socket_path, moved)
                    os.chown(moved, 0, 0)
                    quarn = moved
                else:
                    quarn = self.sim(folder, record)
                if how == "chown folder":
                    os.chown(folder, NOBODY, NOBODY)
                elif how == "chown socket":
                    os.chown(quarn, NOBODY, NOBODY)
                elif how is not None and how.startswith("chmod"):
                    os.chmod(folder, int(how.split()[1], 8))

                result = self.update(folder)

                if text is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(read_record(record), protocol(UPDATE))
                else:
                    expected = text.format(folder=folder, quarn=quarn, uid=NOBODY,
                                           mode=how.split()[1] if how.startswith("chmod") else "")
                    self.assertEqual(result.returncode, 2, result.stderr)
                    # Told while waiting, and as the last word of the run.
                    self.assertIn(expected, result.stdout)
                    self.assertEqual(result.stderr.splitlines()[-1], f"quarn-update: no Quarn found within 2 s. {expected}")
                    self.assertEqual(read_record(record), [], "an untrusted Quarn was written")
                for peer in self.peers[1:]:
                    peer.stop()
                del self.peers[1:]

    def test_quarn_sim_refuses_a_folder_that_others_could_reach_into(self):
        for name, owner, mode, text in [
            ("of another user", NOBODY, 0o755, FOLDER_NOT_OWNED),
            ("anyone may write", None, 0o777, FOLDER_WRITABLE),
        ]:
            with self.subTest(name):
                folder = self.folder(name.replace(" ", "-"), owner)
                os.chmod(folder, mode)
                result = subprocess.run([QUARN_SIM, "--dir", folder], capture_output=True, text=True, timeout=10)
                self.assertEqual(result.returncode, 1)
                self.assertEqual(result.stderr.strip(),
                                 "quarn-sim: " + text.format(folder=folder, uid=NOBODY, mode=f"{mode:04o}"))
                self.assertEqual(os.listdir(folder), [])

        # A folder it makes is its own, whatever the umask.
        made = os.path.join(self.dir.name, "made", "by-sim")
        old_mask = os.umask(0)
        try:
            peer = self.start([QUARN_SIM, "--dir", made])
        finally:
            os.umask(old_mask)
        self.assertTrue(peer.ready_line.startswith("present "))
        self.assertEqual(stat.S_IMODE(os.stat(made).st_mode) & 0o022, 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
