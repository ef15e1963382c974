"""Prints the folder this interpreter imports platform modules from, under the given prefix."""
import sys
import sysconfig

prefix = sys.argv[1].rstrip("/") or "/"
debian = sysconfig.get_default_scheme() == "posix_local"
if debian and prefix == "/usr/local":
    # Debian's scheme for locally installed modules adds "local" to the base itself.
    print(sysconfig.get_path("platlib", "posix_local", {"base": "/usr", "platbase": "/usr"}))
elif debian and prefix == "/usr":
    # Debian's packaged modules live in the version-independent dist-packages.
    print("/usr/lib/python3/dist-packages")
else:
    print(sysconfig.get_path("platlib", "posix_prefix", {"base": prefix, "platbase": prefix}))
