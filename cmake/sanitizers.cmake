# -DKESTO_SANITIZE=ON builds every target with AddressSanitizer (leak detection included) and
# UndefinedBehaviorSanitizer; `KESTO_SANITIZE=1 scripts/test` uses it in a build folder of its own.
option(KESTO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(KESTO_SANITIZE)
  set(_kesto_sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${_kesto_sanitize_flags})
  add_link_options(${_kesto_sanitize_flags})
endif()
