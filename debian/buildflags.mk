# The compile flags of the package: Debian's own (dpkg-buildflags) with every
# hardening feature, and without the program's development checks (NDEBUG).
# debian/rules builds the package with them, and `make build` builds the
# program with them too, so that the package's build finds the program's
# objects already in the compiler cache.
export DEB_BUILD_MAINT_OPTIONS = hardening=+all
export DEB_CPPFLAGS_MAINT_APPEND = -DNDEBUG
# The debug information keeps where each variable lives, though less
# precisely within a line (no var-tracking-assignments): that precision
# took a third of the compile time of the window's sources.
export DEB_CXXFLAGS_MAINT_APPEND = -fno-var-tracking-assignments
