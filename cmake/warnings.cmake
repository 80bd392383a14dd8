# Warnings for our own targets only; third-party headers come in as system includes.
# -DKESTO_WERROR=ON (scripts/test and so CI pass it) makes each of them an error.
option(KESTO_WERROR "Treat warnings in the project's own code as errors" OFF)
function(kesto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  # GCC's sanitizer instrumentation makes -Wmaybe-uninitialized report moves of Qt's strings out of
  # std::optional and std::variant that are initialised. The plain build, which CI gates on, keeps
  # the warning for the same code at the same optimisation.
  if(KESTO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-maybe-uninitialized)
  endif()
  if(KESTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
