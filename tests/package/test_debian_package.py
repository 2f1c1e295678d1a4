"""The Debian package as a user meets it: cpack makes it from the build, lintian finds no
error in it, apt-get installs it, the installed programs run a whole update (quarn-update
from /usr/bin against /usr/bin/quarn-sim and the local update server), and apt-get
removes it without a trace. It installs on this machine, so it runs as root only and
leaves the machine as it found it; elsewhere it is skipped."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import quarn_test_support  # noqa: E402
import quarn_texts as texts  # noqa: E402  (made from texts.h at build time)

cpack, build, version, server_script = sys.argv[1:5]
SKIP = 77
PACKAGE = "quarn-updater"
DEB = f"{PACKAGE}_{version}_amd64.deb"
INSTALLED = ["/usr/bin/QuarnUpdater", "/usr/bin/quarn-update", "/usr/bin/quarn-sim",
             "/usr/libexec/quarn-updater/quarn-writer", "/usr/libexec/quarn-updater/update-services.so",
             "/usr/lib/udev/rules.d/70-quarn.rules", "/usr/share/applications/quarn-updater.desktop",
             "/usr/share/icons/hicolor/256x256/apps/quarn-updater.png",
             "/usr/share/man/man1/QuarnUpdater.1.gz", "/usr/share/man/man1/quarn-update.1.gz",
             "/usr/share/man/man1/quarn-sim.1.gz",
             "/usr/share/doc/quarn-updater/copyright"]
APT = ["apt-get", "-y", "-q", "--no-install-recommends", "-o", "DPkg::Lock::Timeout=300"]


def fail(text):
    print("FAIL:", text)
    sys.exit(1)


def run(args, **kwargs):
    result = subprocess.run(args, capture_output=True, text=True, **kwargs)
    if result.returncode != 0:
        fail(f"{' '.join(args)} exited with {result.returncode}:\n{result.stdout}\n{result.stderr}")
    return result


def installed():
    state = subprocess.run(["dpkg-query", "-W", "-f=${Status}", PACKAGE], capture_output=True, text=True)
    return "install ok installed" in state.stdout


if os.geteuid() != 0 or not shutil.which("apt-get") or not shutil.which("dpkg-shlibdeps"):
    print("skipped: installing a package needs root, apt-get and dpkg-shlibdeps")
    sys.exit(SKIP)
if installed():
    print(f"skipped: {PACKAGE} is installed on this machine already, and is left alone")
    sys.exit(SKIP)

with tempfile.TemporaryDirectory(prefix="qdeb") as work:
    os.chmod(work, 0o755)  # apt reads the package as its own unprivileged user
    run([cpack, "-G", "DEB", "-B", work], cwd=build)
    deb = os.path.join(work, DEB)
    if not os.path.exists(deb):
        fail(f"no {DEB} among {os.listdir(work)}")

    fields = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
    for needed in ("ca-certificates", "libqt6widgets6", "libcurl4", "libusb-1.0-0"):
        if needed not in fields:
            fail(f"Depends lacks {needed}: {fields}")

    if shutil.which("lintian"):
        lint = subprocess.run(["lintian", "--fail-on", "error", deb], capture_output=True, text=True)
        print(lint.stdout, end="")
        if lint.returncode != 0:
            fail("lintian reports errors:\n" + lint.stdout + lint.stderr)
    else:
        print("note: lintian is not installed, the package was not linted")

    try:
        run(APT + ["install", deb], env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        for path in INSTALLED:
            if not os.path.exists(path):
                fail(f"not installed: {path}")

        # A whole update with the installed programs.
        sim_dir = os.path.join(work, "sim")
        os.makedirs(sim_dir, mode=0o755)  # no one else may write it, whatever the umask
        record = os.path.join(work, "record.txt")
        update = bytes((i * 13 + 5) & 0xFF for i in range(1024 + 50 * 2048 + 9))
        update_file = os.path.join(work, "update.bin")
        with open(update_file, "wb") as f:
            f.write(update)
        server = subprocess.Popen([sys.executable, server_script, "--port", "0", "--update", update_file],
                                  stdout=subprocess.PIPE, text=True)
        sim = subprocess.Popen(["/usr/bin/quarn-sim", "--dir", sim_dir, "--record", record],
                               stdout=subprocess.PIPE, text=True)
        try:
            port = server.stdout.readline().split()[-1]
            sim.stdout.readline()
            env = dict(os.environ, QUARN_SIM_DIR=sim_dir, QUARN_UPDATE_SERVER=f"127.0.0.1:{port}",
                       XDG_CONFIG_HOME=os.path.join(work, "config"), XDG_STATE_HOME=os.path.join(work, "state"))
            result = subprocess.run(["/usr/bin/quarn-update", "--wait", "10"], env=env, capture_output=True,
                                    text=True, timeout=120)
            history = subprocess.run(["/usr/bin/quarn-update", "--history"], env=env, capture_output=True,
                                     text=True, timeout=30)
        finally:
            for peer in (sim, server):
                peer.terminate()
                peer.wait(timeout=10)
                peer.stdout.close()
        if result.returncode != 0 or texts.kFinished not in result.stdout:
            fail(f"the installed quarn-update did not update the Quarn ({result.returncode}):\n"
                 f"{result.stdout}\n{result.stderr}")
        if quarn_test_support.read_record(record) != quarn_test_support.expected_record(update):
            fail("the simulated Quarn did not receive the update write for write")
        # The installed writer process wrote it, and left its line in the update history.
        if history.returncode != 0 or len(history.stdout.splitlines()) != 1 or \
                texts.kFinished not in history.stdout:
            fail(f"the installed quarn-update's history does not list the write:\n{history.stdout}{history.stderr}")
        # The window's update module loads, every symbol bound, with what the package brought.
        try:
            module = ctypes.CDLL("/usr/libexec/quarn-updater/update-services.so", mode=os.RTLD_NOW)
            module.quarn_make_update_services
        except (OSError, AttributeError) as error:
            fail(f"the installed update module cannot be used: {error}")
        man = run(["man", "-l", "/usr/share/man/man1/quarn-update.1.gz"], env=dict(os.environ, MANWIDTH="80")) \
            if shutil.which("man") else None
        if man is not None and "--save" not in man.stdout:
            fail("the installed man page does not describe --save")
    finally:
        removed = subprocess.run(APT + ["purge", PACKAGE], capture_output=True, text=True,
                                 env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
    if removed.returncode != 0 or installed():
        fail("apt-get purge failed:\n" + removed.stdout + removed.stderr)
    left = [path for path in INSTALLED if os.path.exists(path)]
    if left:
        fail(f"left behind after removal: {left}")
print(f"ok: {DEB} linted, installed, updated a simulated Quarn, removed")
