# Precompiled Qt headers. Parsing Qt's headers is most of what compiling one
# of our sources costs, so the headers most sources include are compiled once
# per build and every target that links Qt Widgets reuses them. A header
# compiled with Qt's strict string defines serves the code that ships, one
# without them the tests and benchmarks (StrictQt.cmake). GCC checks that a
# precompiled header fits each compile, and -Winvalid-pch with -Werror makes a
# misfit an error rather than a slow build. -DBELVOR_PCH=OFF turns it off.
#
# QtTest stays out: Qt6::Test defines the test's own folders, which differ
# from target to target.
option(BELVOR_PCH "Precompile the Qt headers most sources include" ON)
set(BELVOR_PCH_HEADERS <QtCore> <QWidget> <QApplication> <QPainter> <QPushButton> <QLabel>)

# belvor_pch_holder(<name>): a target of the current folder's defines whose
# precompiled header the others reuse.
function(belvor_pch_holder name)
  if(NOT BELVOR_PCH OR TARGET ${name})
    return()
  endif()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header; nothing else.\n")
  add_library(${name} OBJECT ${source})
  target_link_libraries(${name} PRIVATE Qt6::Core Qt6::Gui Qt6::Widgets)
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  target_precompile_headers(${name} PRIVATE ${BELVOR_PCH_HEADERS})
endfunction()

# _belvor_links_widgets(<target> <result>): whether <target> links Qt Widgets,
# directly or through the project's own libraries.
function(_belvor_links_widgets target result)
  set(${result} FALSE PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  foreach(library IN LISTS links interface)
    if(library STREQUAL "Qt6::Widgets")
      set(${result} TRUE PARENT_SCOPE)
      return()
    endif()
    if(TARGET ${library})
      get_target_property(imported ${library} IMPORTED)
      if(NOT imported)
        _belvor_links_widgets(${library} found)
        if(found)
          set(${result} TRUE PARENT_SCOPE)
          return()
        endif()
      endif()
    endif()
  endforeach()
endfunction()

# belvor_precompile_tree(<folder>): every target below <folder> that links
# Qt Widgets and has the defines of a holder reuses that holder's header.
# Left out: targets of other flags or defines (Wickle's hidden symbols, a
# part with a library's own compile options, a folder that keeps only some
# of the strict defines), which would not fit it.
function(belvor_precompile_tree folder)
  if(NOT BELVOR_PCH)
    return()
  endif()
  get_directory_property(targets DIRECTORY ${folder} BUILDSYSTEM_TARGETS)
  get_directory_property(definitions DIRECTORY ${folder} COMPILE_DEFINITIONS)
  get_directory_property(folder_options DIRECTORY ${folder} COMPILE_OPTIONS)
  set(strict 0)
  foreach(definition ${BELVOR_STRICT_QT_DEFINITIONS})
    if(definition IN_LIST definitions)
      math(EXPR strict "${strict} + 1")
    endif()
  endforeach()
  list(LENGTH BELVOR_STRICT_QT_DEFINITIONS all)
  set(holder)
  if(strict EQUAL all AND TARGET belvor_pch_strict)
    set(holder belvor_pch_strict)
  elseif(strict EQUAL 0 AND TARGET belvor_pch_free)
    set(holder belvor_pch_free)
  endif()
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT holder OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR target MATCHES "^belvor_pch_")
      continue()
    endif()
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(visibility OR NOT options STREQUAL folder_options OR NOT sources)
      continue()
    endif()
    _belvor_links_widgets(${target} widgets)
    if(widgets)
      target_precompile_headers(${target} REUSE_FROM ${holder})
    endif()
  endforeach()
  get_directory_property(folders DIRECTORY ${folder} SUBDIRECTORIES)
  foreach(below ${folders})
    belvor_precompile_tree(${below})
  endforeach()
endfunction()
