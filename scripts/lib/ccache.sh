# Where ccache is installed, compiles go through it, keyed on paths relative to
# the tree, so a second clone on the same machine reuses the first one's work.
# Source it with the tree's root in $root; cmake reads the launchers from the
# environment, so the package build (debian/rules) uses them too.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR=1
  # Without these ccache passes every compile that uses the precompiled Qt
  # headers (cmake/Precompile.cmake) straight to the compiler.
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"
fi
