# A Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tovrenal)
set(CPACK_PACKAGE_VENDOR "Tovrenal developers")
set(CPACK_PACKAGE_CONTACT "Tovrenal developers <tovrenal@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "physical development of children under seven")
# The extended description in lines under 80 characters, as Debian wants
# it; CPack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tovrenal assesses the physical development of a child under seven: from
the birth date and five body measures it reckons the age, shows the
reference values for that sex and age in five bands, adds
weight-for-height, grades every measure in one of seven colour-coded
grades and draws the child's point on the growth chart. Its texts are
Chinese.
.
Its class window serves a kindergarten's health check: a whole class read
from an Excel workbook or a CSV file, graded, summed up and exported.
tovrenal-assess grades a whole class at once from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://tovrenal.example.org")
# Shared libraries are found by dpkg-shlibdeps (libqt6gui6 brings the xcb
# platform plugin); the fonts the windows are drawn with are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Qt's own Chinese texts (the message boxes' buttons) come from qt6-translations-l10n.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-ukai, fonts-arphic-uming, fonts-dejavu-core, qt6-translations-l10n")
include(CPack)
