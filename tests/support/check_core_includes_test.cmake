# Runs check_core_includes.cmake on small trees written under WORK: a clean one (with the near
# misses it must let through) passes, and each way of including from above fails, naming its file.
#   cmake -DCHECK=<check_core_includes.cmake> -DWORK=<scratch folder> -P check_core_includes_test.cmake
file(REMOVE_RECURSE "${WORK}")

function(write_tree name file text)
  file(WRITE "${WORK}/${name}/core/utils/fine.h" "#pragma once\n#include \"core/utils/app_exception.h\"\n#include <QString>\n")
  file(WRITE "${WORK}/${name}/${file}" "${text}")
endfunction()

function(run_check name out_result out_output)
  execute_process(COMMAND ${CMAKE_COMMAND} "-DROOTS=${WORK}/${name}/core:${WORK}/${name}/generated" -P "${CHECK}"
                  RESULT_VARIABLE _result OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(${out_result} ${_result} PARENT_SCOPE)
  set(${out_output} "${_out}${_err}" PARENT_SCOPE)
endfunction()

write_tree(clean core/state/near_misses.cpp
  "// #include \"features/auth/data/account_service.h\"\n#include \"core/features/list.h\"\n#include \"core/state/shared_state.h\"\nconst char* t = \"#include \\\"shared/x.h\\\"\";\n")
file(MAKE_DIRECTORY "${WORK}/clean/generated")
run_check(clean _result _output)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "a clean tree failed the check:\n${_output}")
endif()

set(_cases
  "feature|core/state/a.cpp|#include \"features/auth/data/account_providers.h\"\n"
  "shared|core/routing/b.h|#pragma once\n#include \"shared/widgets/screen_header.h\"\n"
  "angled|core/theme/c.cpp|  #  include <shared/utils/acting_user.h>\n"
  "climbing|core/services/d.cpp|#include \"../../features/invoices/screens/x.h\"\n"
  "generated|generated/database/e.h|#include \"shared/widgets/icon_button.h\"\n")
foreach(_case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${_case}")
  list(GET _parts 0 _name)
  list(GET _parts 1 _file)
  list(GET _parts 2 _text)
  write_tree(${_name} ${_file} "${_text}")
  file(MAKE_DIRECTORY "${WORK}/${_name}/generated")
  run_check(${_name} _result _output)
  if(_result EQUAL 0)
    message(FATAL_ERROR "the check let through ${_file} (${_name})")
  endif()
  if(NOT _output MATCHES "${_file}")
    message(FATAL_ERROR "the check failed without naming ${_file}:\n${_output}")
  endif()
endforeach()
message(STATUS "the include check passes a clean tree and catches every include from above")
