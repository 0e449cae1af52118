# The system DLLs the program needs only for what the user does later
# (the file dialogs, the Recycle Bin, links, dropped files, temporary
# files' names), loaded at their first call instead of before main: under
# wine comdlg32 brings comctl32, shell32 and winspool (with CUPS) along,
# ole32 brings combase and rpcrt4, and bcrypt loads GnuTLS, some 9 MB
# resident and 13 ms before the first frame that a bare window with these
# imports showed beside one without.
#
# Each DLL's name becomes a target that links a delay-load import library
# made here with dlltool from the functions we call, then the DLL's own
# import library; a function missing from the list still links, as an
# ordinary import that loads the DLL at start again
# (`objdump -p tessary.exe` lists the DLL among the imports then, not the
# delay imports).
set(tsry_delay_dir ${PROJECT_BINARY_DIR}/delay-imports)
file(MAKE_DIRECTORY ${tsry_delay_dir})
find_program(TSRY_DLLTOOL NAMES ${TSRY_MINGW_TRIPLE}-dlltool REQUIRED)

function(tsry_delay_import name dll)
  set(def ${tsry_delay_dir}/${name}.def)
  set(lib ${tsry_delay_dir}/lib${name}_delay.a)
  list(JOIN ARGN "\n" exports)
  file(CONFIGURE OUTPUT ${def} CONTENT "LIBRARY ${dll}\nEXPORTS\n${exports}\n")
  if(NOT EXISTS ${lib} OR ${def} IS_NEWER_THAN ${lib})
    execute_process(COMMAND ${TSRY_DLLTOOL} --input-def ${def} --dllname ${dll}
                            --output-delaylib ${lib}
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "dlltool could not make ${lib}")
    endif()
  endif()
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  # "-l" items are passed to the linker as they are, never taken for this target.
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${lib};-l${name}")
endfunction()

tsry_delay_import(comdlg32 comdlg32.dll GetOpenFileNameW GetSaveFileNameW)
tsry_delay_import(ole32 ole32.dll CoCreateInstance CoInitializeEx CoTaskMemFree CoUninitialize)
tsry_delay_import(shell32 shell32.dll CommandLineToArgvW DragFinish DragQueryFileW
  SHBrowseForFolderW SHCreateItemFromParsingName SHFileOperationW SHGetPathFromIDListEx
  ShellExecuteW)
tsry_delay_import(bcrypt bcrypt.dll BCryptGenRandom)
