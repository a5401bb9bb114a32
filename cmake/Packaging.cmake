# The Debian package: `cmake --build build --target package` writes
# build/quellin_<version>_amd64.deb from the install rules. Its version is the
# project's, the one every program prints for --version.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quellin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quellin developers")
set(CPACK_PACKAGE_CONTACT "The Quellin developers <developers@quellin.org>")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries (dpkg-shlibdeps); what they cannot show is
# added here: the windows ask for Times New Roman, and the Liberation fonts give
# the metric-compatible face that fontconfig puts in its place, so the layout is
# the one the windows were measured with. Qt's own dialog texts in Russian are
# welcome but not needed to run.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-liberation2)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "model of a digital line transmission system")
# The summary above becomes the first line; an empty line separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quellin is the desktop front end of a suite of calculators that model a
digital line transmission system, for telecom engineers and students. Its
user interface is in Russian.

From the user's input files it computes the thermal noise at the decision
device over a sweep of roll-off values of a raised-cosine channel, the line
code's spectrum, the pulse through cable and equaliser, the intersymbol and
impulse interference, the error probability and the best roll-off; it shows
the results, draws the curve charts and the eye diagram and edits the input
files.

The package holds the application, started from the menu in a workspace made
from the demo data, and the suite's command-line programs: quellin-suite,
which runs every calculator on a folder in order; the calculators themselves,
from quellin-medium (the cable section) and quellin-noise (the thermal noise)
through the signal, channel, equaliser, line code spectrum, intersymbol and
impulse interference to quellin-optimum (the best roll-off and the eye
diagram); and quellin-chart, which draws a chart data file into an image.")

# include(CPack) also makes a package_source target: a tarball of the checkout,
# without the git data and the build trees.
set(CPACK_SOURCE_GENERATOR TXZ)
set(CPACK_SOURCE_IGNORE_FILES "/[.]git/" "/[.]git$" "/build[^/]*/" "/out[^/]*/")

include(CPack)
