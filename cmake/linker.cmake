# lld (Debian package lld, installed by scripts/deps) links about four times faster than the
# default BFD linker here: the UI library in under a second instead of three, each test
# program likewise, and those links sit on the build's critical path. Falls back to the
# default linker where lld is missing.
option(KESTO_USE_LLD "Link with lld when the compiler can" ON)
if(KESTO_USE_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-fuse-ld=lld" KESTO_LINKER_LLD_WORKS)
  if(KESTO_LINKER_LLD_WORKS)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
