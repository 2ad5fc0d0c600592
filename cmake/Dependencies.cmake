# Every library the project finds, found once here as an imported target that
# the folders link by name:
#   Qt6::Core Gui Widgets Sql DBus Test
#   PkgConfig::SQLite3      SQLite's C library
#   PkgConfig::Sndfile      libsndfile, which decodes the bells' WAV files
#   PkgConfig::Pulse        libpulse, which plays them and says where they went
#   PkgConfig::Mdb          libmdb, which reads Access-format stores
#   PkgConfig::Xcb          the X server's protocol, on Qt's own connection
#   PkgConfig::PQ           libpq, the client of a shared PostgreSQL timetable
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Sql DBus Test)
find_package(PkgConfig REQUIRED)
pkg_check_modules(SQLite3 REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(Sndfile REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(Pulse REQUIRED IMPORTED_TARGET libpulse)
pkg_check_modules(Mdb REQUIRED IMPORTED_TARGET libmdb)
pkg_check_modules(Xcb REQUIRED IMPORTED_TARGET xcb)
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
