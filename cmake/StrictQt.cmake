# Qt's strict defines, which turn the silent conversions between QString,
# const char* and QByteArray (whose encoding is a guess) and from QString to
# QUrl into compile errors, and build string sums with QStringBuilder.
#
# They hold for the whole tree from the top CMakeLists on, so that every
# target of the code that ships has them, a new folder or target included;
# tests/ and bench/ alone leave them (belvor_free_to_cast), free to cast.
# -DBELVOR_STRICT_QT=OFF turns them off.
set(BELVOR_STRICT_QT_DEFINITIONS
  QT_NO_CAST_FROM_ASCII
  QT_NO_CAST_TO_ASCII
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
  QT_USE_QSTRINGBUILDER)

# belvor_strict_qt_tree(): the defines for this folder and every folder added
# below it.
function(belvor_strict_qt_tree)
  if(BELVOR_STRICT_QT)
    add_compile_definitions(${BELVOR_STRICT_QT_DEFINITIONS})
  endif()
endfunction()

# belvor_free_to_cast(): this folder and those below it are built without
# the defines. Only the tests and benchmarks may.
function(belvor_free_to_cast)
  file(RELATIVE_PATH folder ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT folder MATCHES "^(tests|bench)(/|$)")
    message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR} ships: it keeps Qt's strict string defines")
  endif()
  get_directory_property(definitions COMPILE_DEFINITIONS)
  list(REMOVE_ITEM definitions ${BELVOR_STRICT_QT_DEFINITIONS})
  set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${definitions}")
  # Their precompiled Qt headers (Precompile.cmake), made without the defines.
  belvor_pch_holder(belvor_pch_free)
endfunction()

# belvor_strict_qt_without(<define>...): this folder and those below it are
# built without those of the defines; for a folder whose code does not hold
# them yet, named with a TODO where it is called.
function(belvor_strict_qt_without)
  get_directory_property(definitions COMPILE_DEFINITIONS)
  list(REMOVE_ITEM definitions ${ARGN})
  set_directory_properties(PROPERTIES COMPILE_DEFINITIONS "${definitions}")
endfunction()
