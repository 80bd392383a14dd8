# Warnings for our own targets only; third-party headers come in as system includes.
# -DKESTO_WERROR=ON (scripts/test and so CI pass it) makes each of them an error.
option(KESTO_WERROR "Treat warnings in the project's own code as errors" OFF)
function(kesto_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(KESTO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
