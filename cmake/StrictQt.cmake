# belvor_strict_qt(<target>...): Qt's strict defines, which turn the silent
# conversions between QString, const char* and QByteArray (whose encoding is a
# guess) and from QString to QUrl into compile errors, and build string sums
# with QStringBuilder. For the code that ships; tests and benchmarks stay free
# to cast. -DBELVOR_STRICT_QT=OFF turns them off.
function(belvor_strict_qt)
  if(NOT BELVOR_STRICT_QT)
    return()
  endif()
  foreach(target ${ARGN})
    target_compile_definitions(${target} PRIVATE
      QT_NO_CAST_FROM_ASCII
      QT_NO_CAST_TO_ASCII
      QT_NO_CAST_FROM_BYTEARRAY
      QT_NO_URL_CAST_FROM_STRING
      QT_USE_QSTRINGBUILDER)
  endforeach()
endfunction()
