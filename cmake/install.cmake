# The install: what a host needs to build against the filter and load it.
#
#   lib/libxlimport.so.1.0.0 (and the .so.1 and .so links)
#   include/xlfilter/core/common/*.h     the host interface; a host includes
#                                        "core/common/vw_entry.h" and so on
#   lib/cmake/XlImport/                  the package: find_package(XlImport
#                                        CONFIG) gives XlImport::xlimport
#
# The library needs the host's filter-access library (libqx_fa.so, declared in
# core/common/qx_fa.h). Every host brings its own; the stand-in in host/qx_fa
# offers no support filter and is not installed, nor are the tests and the
# host tools. A host that loads the installed library must provide
# libqx_fa.so where the loader finds it, or have it loaded already.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(XL_PACKAGE XlImport)
set(XL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/${PROJECT_NAME})
set(XL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/${XL_PACKAGE})

target_include_directories(xlimport INTERFACE $<INSTALL_INTERFACE:${XL_INSTALL_INCLUDEDIR}>)

install(TARGETS xlimport EXPORT ${XL_PACKAGE}Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
file(GLOB XL_HOST_INTERFACE_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/core/common/*.h)
install(FILES ${XL_HOST_INTERFACE_HEADERS} DESTINATION ${XL_INSTALL_INCLUDEDIR}/core/common)
install(EXPORT ${XL_PACKAGE}Targets NAMESPACE ${XL_PACKAGE}:: DESTINATION ${XL_INSTALL_CMAKEDIR})

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/${XL_PACKAGE}Config.cmake.in
  ${PROJECT_BINARY_DIR}/${XL_PACKAGE}Config.cmake INSTALL_DESTINATION ${XL_INSTALL_CMAKEDIR})
# Same major version, same interface: a host built for 1.x takes any 1.y.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${XL_PACKAGE}ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${XL_PACKAGE}Config.cmake
  ${PROJECT_BINARY_DIR}/${XL_PACKAGE}ConfigVersion.cmake DESTINATION ${XL_INSTALL_CMAKEDIR})
