"""The guest's initramfs: busybox, udevd and its rules, the kernel modules in load order,
the project's programs as built and every library `ldd` names for them, the guest's
scripts and the files of one run of the cases, packed with cpio."""

import lzma
import os
import pathlib
import re
import shutil
import subprocess

# The guest's own paths for the programs: the installed layout, in which quarn-update finds
# its writer at ../libexec/quarn-updater/quarn-writer.
GUEST_PROGRAMS = {
    "quarn-update": "usr/bin/quarn-update",
    "quarn-writer": "usr/libexec/quarn-updater/quarn-writer",
    "quarn-kernel-gadget": "usr/bin/quarn-kernel-gadget",
}
GUEST_SCRIPTS = pathlib.Path(__file__).resolve().parent / "guest"


def libraries_of(program):
    """The shared libraries (paths on this machine) that ldd names for `program`, the dynamic
    loader included; a library ldd cannot find fails the build of the image."""
    done = subprocess.run(["ldd", str(program)], capture_output=True, text=True)
    if "not a dynamic executable" in done.stdout + done.stderr:
        return []
    if done.returncode != 0:
        raise RuntimeError(f"ldd {program} failed:\n{done.stdout}{done.stderr}")
    found = []
    for line in done.stdout.splitlines():
        if "not found" in line:
            raise RuntimeError(f"ldd {program}: {line.strip()}")
        match = re.search(r"(?:=>\s*)?(/\S+)\s+\(0x", line)
        if match:
            found.append(match.group(1))
    return found


class Initramfs:
    """A folder laid out as the guest's root, then packed."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        shutil.rmtree(self.folder, ignore_errors=True)
        self.folder.mkdir(parents=True)
        for name in ["bin", "sbin", "dev", "proc", "sys", "tmp", "run", "etc", "lib/modules", "mnt"]:
            (self.folder / name).mkdir(parents=True, exist_ok=True)

    def add_file(self, source, guest_path, mode=None):
        target = self.folder / guest_path
        target.parent.mkdir(parents=True, exist_ok=True)
        shutil.copyfile(source, target)
        shutil.copymode(source, target)
        if mode is not None:
            os.chmod(target, mode)

    def add_text(self, guest_path, text, mode=0o644):
        target = self.folder / guest_path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_text(text)
        os.chmod(target, mode)

    def add_bytes(self, guest_path, data):
        target = self.folder / guest_path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)

    def add_program(self, source, guest_path):
        """A dynamically linked program and every library ldd names for it, each at the
        path ldd gives."""
        self.add_file(source, guest_path)
        for library in libraries_of(source):
            if not (self.folder / library.lstrip("/")).exists():
                self.add_file(os.path.realpath(library), library.lstrip("/"))

    def add_debian_tools(self, guest):
        """busybox (its applets are linked at boot), udevadm as systemd-udevd too, and udev's
        own rules, from the unpacked packages."""
        self.add_file(guest.root / "bin" / "busybox", "bin/busybox")
        self.add_program(guest.root / "bin" / "udevadm", "bin/udevadm")
        (self.folder / "lib/systemd").mkdir(parents=True, exist_ok=True)
        os.symlink("/bin/udevadm", self.folder / "lib/systemd/systemd-udevd")
        shutil.copytree(guest.root / "lib" / "udev", self.folder / "lib" / "udev", symlinks=True,
                        dirs_exist_ok=True)
        shutil.copytree(guest.root / "etc" / "udev", self.folder / "etc" / "udev", symlinks=True,
                        dirs_exist_ok=True)

    def add_modules(self, guest):
        """The modules, flat in /lib/modules, and their load order in /etc/quarn-lab/modules."""
        names = []
        for path in guest.modules_in_load_order():
            name = path.name.split(".ko")[0] + ".ko"
            if path.name.endswith(".ko.xz"):
                # busybox's insmod takes a module as it is; a compressed one is unpacked here.
                self.add_bytes(f"lib/modules/{name}", lzma.decompress(path.read_bytes()))
            else:
                self.add_file(path, f"lib/modules/{name}")
            names.append(name)
        self.add_text("etc/quarn-lab/modules", "\n".join(names) + "\n")

    def add_guest_scripts(self):
        for script in sorted(GUEST_SCRIPTS.iterdir()):
            guest_path = "init" if script.name == "init" else f"etc/quarn-lab/{script.name}"
            self.add_file(script, guest_path, mode=0o755)

    def pack(self, output):
        """The folder as a cpio archive (newc, every file root's), uncompressed: the guest
        unpacks it faster than it would decompress it."""
        output = pathlib.Path(output)
        with open(output, "wb") as archive:
            names = subprocess.run(["find", ".", "-mindepth", "1", "-print0"], cwd=self.folder,
                                   capture_output=True, check=True).stdout
            subprocess.run(["cpio", "--null", "-o", "-H", "newc", "-R", "0:0", "--quiet"], cwd=self.folder,
                           input=names, stdout=archive, check=True)
        return output

    def remove(self):
        """The folder, once packed."""
        shutil.rmtree(self.folder)
