# The compile flags of the package: Debian's own (dpkg-buildflags) with every
# hardening feature, and without the program's development checks (NDEBUG).
# debian/rules builds the package with them, and `make build` builds the
# program with them too, so that the package's build finds the program's
# objects already in the compiler cache.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
export DEB_CPPFLAGS_MAINT_APPEND = -DNDEBUG
