# Unity build: a target's .cpp files are compiled a few at a time, each batch as one
# translation unit. Most of a file's compile time goes into the Qt, QCoro and GoogleTest
# headers and the templates they instantiate; a batch pays for them once.
#
# Batches are made per folder (files of one folder share most headers), at most
# KESTO_UNITY_BATCH_SIZE files each, so a new file only re-batches its own folder and a
# one-file edit rebuilds its batch only. The batch files include their sources by a path
# relative to the batch file: separate checkouts with the same layout then produce the same
# batch files and share ccache hits (CMake's own unity build writes absolute paths).
#
# So within one folder, names in anonymous namespaces (and file-local statics) must differ
# from file to file: a clash fails the build with "redefinition of ...". Rename the helper, or
# share one definition. A source with the SKIP_UNITY_BUILD_INCLUSION property stays a
# translation unit of its own. A batched source is marked HEADER_FILE_ONLY for its whole
# folder, so a .cpp that two targets of one folder both compile must not be batched.
# -DKESTO_UNITY_BUILD=OFF compiles every file on its own.
option(KESTO_UNITY_BUILD "Compile each target's sources in batches" ON)
# 8, measured on shared/widgets (44 files): batches of 4 cost 88 s of CPU in all, of 8 67 s,
# of 16 48 s, while the largest batch (what one edit rebuilds) grows 14 -> 17 -> 24 s, and
# fewer, longer batches leave cores idle at the end of a build.
set(KESTO_UNITY_BATCH_SIZE 8 CACHE STRING "Most .cpp files in one unity batch")

function(kesto_unity_build target)
  if(NOT KESTO_UNITY_BUILD)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_source_dir ${target} SOURCE_DIR)
  set(_unity_dir ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${target}.dir/unity)
  set(_by_folder "")
  set(_folders "")
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.cpp$" OR _src MATCHES "^\\$<")
      continue()
    endif()
    if(NOT IS_ABSOLUTE "${_src}")
      set(_src "${_source_dir}/${_src}")
    endif()
    get_source_file_property(_skip "${_src}" SKIP_UNITY_BUILD_INCLUSION)
    get_source_file_property(_generated "${_src}" GENERATED)
    if(_skip OR _generated)
      continue()
    endif()
    get_filename_component(_folder "${_src}" DIRECTORY)
    file(RELATIVE_PATH _folder "${_source_dir}" "${_folder}")
    string(MAKE_C_IDENTIFIER "x${_folder}" _key)
    if(NOT DEFINED _files_${_key})
      list(APPEND _folders ${_key})
      set(_files_${_key} "")
    endif()
    list(APPEND _files_${_key} "${_src}")
  endforeach()

  set(_batches "")
  foreach(_key IN LISTS _folders)
    set(_batch_index 0)
    list(SORT _files_${_key})
    list(LENGTH _files_${_key} _count)
    if(_count LESS 2)
      continue()  # a lone file gains nothing from a batch
    endif()
    # Even batches: 9 files in batches of 8 become 5 + 4, not 8 + 1.
    math(EXPR _parts "(${_count} + ${KESTO_UNITY_BATCH_SIZE} - 1) / ${KESTO_UNITY_BATCH_SIZE}")
    math(EXPR _per "(${_count} + ${_parts} - 1) / ${_parts}")
    set(_content "")
    set(_in_batch 0)
    foreach(_src IN LISTS _files_${_key})
      file(RELATIVE_PATH _rel "${_unity_dir}" "${_src}")
      string(APPEND _content "#include \"${_rel}\"\n")
      set_source_files_properties("${_src}" PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR _in_batch "${_in_batch} + 1")
      if(_in_batch EQUAL _per)
        set(_batch "${_unity_dir}/${_key}_${_batch_index}.cpp")
        file(CONFIGURE OUTPUT "${_batch}" CONTENT "${_content}")
        list(APPEND _batches "${_batch}")
        math(EXPR _batch_index "${_batch_index} + 1")
        set(_content "")
        set(_in_batch 0)
      endif()
    endforeach()
    if(_in_batch GREATER 0)
      set(_batch "${_unity_dir}/${_key}_${_batch_index}.cpp")
      file(CONFIGURE OUTPUT "${_batch}" CONTENT "${_content}")
      list(APPEND _batches "${_batch}")
      math(EXPR _batch_index "${_batch_index} + 1")
    endif()
  endforeach()
  if(_batches)
    # GCC takes a .cpp included by a batch for a header and warns on types without linkage
    # (lambdas) in the templates it instantiates; in a .cpp of its own that is fine.
    set_source_files_properties(${_batches} PROPERTIES SKIP_AUTOGEN ON COMPILE_OPTIONS -Wno-subobject-linkage)
    target_sources(${target} PRIVATE ${_batches})
  endif()
endfunction()
