"""The guest's own Debian packages: Debian's kernel (the one linux-image-amd64 depends on),
busybox-static and udev, fetched with `apt-get download` and unpacked with `dpkg-deb -x`
into a cache folder, never installed. A cache that holds them all is used as it is, without
asking apt again."""

import os
import pathlib
import re
import shutil
import subprocess

# What the guest runs beside the kernel: its shell and tools, and udevd with udevadm, so
# that libusb hears of Quarns plugged in while a program runs.
TOOL_PACKAGES = ["busybox-static", "udev"]

# The modules the guest loads, by name; what they depend on is found with modinfo.
WANTED_MODULES = ["configfs", "usbcore", "usbmon", "dummy_hcd", "libcomposite", "usb_f_fs", "usbtest",
                  "virtio_pci", "virtio_blk"]


class GuestPackagesMissing(Exception):
    """The packages cannot be fetched: the test cannot run, and says why."""

    def __init__(self, why):
        super().__init__("The guest's Debian packages cannot be had, so the kernel USB test cannot run "
                         "(it needs an apt source with Debian 12's packages, after apt-get update): " + why)


# modinfo lives in /sbin, which a user's PATH may leave out.
MODINFO = shutil.which("modinfo") or "/usr/sbin/modinfo"


def _run(args, cwd=None):
    done = subprocess.run(args, cwd=cwd, capture_output=True, text=True)
    if done.returncode != 0:
        raise GuestPackagesMissing(f"{' '.join(args)} failed (exit status {done.returncode}):\n"
                                   f"{done.stdout}{done.stderr}")
    return done.stdout


def _kernel_package():
    """The kernel package that linux-image-amd64 depends on, e.g. linux-image-6.1.0-61-amd64."""
    text = _run(["apt-cache", "depends", "linux-image-amd64"])
    found = re.findall(r"Depends:\s*(linux-image-\S+)", text)
    if not found:
        raise GuestPackagesMissing("apt-cache names no kernel that linux-image-amd64 depends on "
                                   "(is there an apt source? run apt-get update):\n" + text)
    return found[0]


class DebianGuest:
    """The unpacked packages in `cache/root`, and where the kernel and its modules are."""

    def __init__(self, cache):
        self.cache = pathlib.Path(cache)
        self.root = self.cache / "root"
        self._unpack(self._fetch())
        versions = sorted(os.listdir(self.root / "lib" / "modules"))
        if len(versions) != 1:
            raise GuestPackagesMissing(f"expected one kernel in {self.root}/lib/modules, found {versions}")
        self.kernel_version = versions[0]
        self.vmlinuz = self.root / "boot" / f"vmlinuz-{self.kernel_version}"
        self.modules_dir = self.root / "lib" / "modules" / self.kernel_version

    def _fetch(self):
        debs = self.cache / "debs"
        done = debs / "complete"
        if done.exists():
            return [debs / name for name in done.read_text().split()]
        if shutil.which("apt-get") is None or shutil.which("dpkg-deb") is None:
            raise GuestPackagesMissing("apt-get and dpkg-deb are needed to fetch the guest's packages")
        shutil.rmtree(debs, ignore_errors=True)
        debs.mkdir(parents=True)
        packages = [_kernel_package()] + TOOL_PACKAGES
        # apt's sandbox user must be able to write where the packages go.
        os.chmod(debs, 0o777)
        _run(["apt-get", "download", "-q", *packages], cwd=debs)
        names = sorted(p.name for p in debs.glob("*.deb"))
        if len(names) != len(packages):
            raise GuestPackagesMissing(f"apt-get download {' '.join(packages)} gave {names}")
        done.write_text("\n".join(names) + "\n")
        return [debs / name for name in names]

    def _unpack(self, debs):
        stamp = self.cache / "unpacked"
        wanted = "\n".join(d.name for d in debs) + "\n"
        if stamp.exists() and stamp.read_text() == wanted:
            return
        shutil.rmtree(self.root, ignore_errors=True)
        self.root.mkdir(parents=True)
        for deb in debs:
            _run(["dpkg-deb", "-x", str(deb), str(self.root)])
        stamp.write_text(wanted)

    def module_path(self, name):
        """The file of module `name` (dashes and underscores alike, as modprobe takes them)."""
        wanted = name.replace("-", "_")
        for path in self.modules_dir.rglob("*.ko*"):
            if path.name.split(".ko")[0].replace("-", "_") == wanted:
                return path
        raise GuestPackagesMissing(f"the kernel {self.kernel_version} has no module {name}")

    def modules_in_load_order(self, names=WANTED_MODULES):
        """`names` and every module they depend on, each after what it needs. The package has
        no modules.dep, so the order comes from each module's own list (modinfo -F depends)."""
        ordered = []

        def visit(name):
            path = self.module_path(name)
            if path in ordered:
                return
            depends = _run([MODINFO, "-F", "depends", str(path)]).strip()
            for needed in filter(None, depends.split(",")):
                visit(needed)
            ordered.append(path)

        for name in names:
            visit(name)
        return ordered
