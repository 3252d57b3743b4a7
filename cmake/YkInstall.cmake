# Where `cmake --install` puts the product so Linux hosts find it.
#
# System install (the default): <prefix>/lib/vst3/YKestrane.vst3, <prefix>/lib/vst/YKestrane.so,
# the data file and the documentation texts ("DocEffects") in <prefix>/share/Quorvane/Data (a
# machine-wide data folder when the prefix's share folder is on $XDG_DATA_DIRS, as /usr/local and
# /usr are by default) and ykrender in <prefix>/bin.
#
# Per-user install (-DYK_INSTALL_PER_USER=ON; the prefix then defaults to $HOME): ~/.vst3 and
# ~/.vst, ykrender in ~/.local/bin. The plug-in reads its data file only from machine-wide data
# folders, the last of which is a "Quorvane" folder beside its own binary, so each plug-in gets
# the data file and the texts there: YKestrane.vst3/Contents/x86_64-linux/Quorvane/Data and .vst/Quorvane/Data.
# The shipped presets ("YKestranepresets.xml") and the active-preset list ("YKestranepresets.active")
# go into the "Quorvane" folder above each "Data".
include(GNUInstallDirs)

option(YK_INSTALL_PER_USER "Install into the home folder (~/.vst3, ~/.vst, ~/.local/bin)" OFF)

# The home prefix replaces only a prefix nobody chose (the default, also in a build folder
# configured before), and goes again when the option is dropped.
if(YK_INSTALL_PER_USER AND (CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT
                            OR CMAKE_INSTALL_PREFIX STREQUAL "/usr/local"))
  set(CMAKE_INSTALL_PREFIX "$ENV{HOME}" CACHE PATH "Install path prefix" FORCE)
  set(YK_INSTALL_HOME_PREFIX "$ENV{HOME}" CACHE INTERNAL "The prefix the per-user install chose")
elseif(NOT YK_INSTALL_PER_USER AND DEFINED YK_INSTALL_HOME_PREFIX
       AND CMAKE_INSTALL_PREFIX STREQUAL YK_INSTALL_HOME_PREFIX)
  set(CMAKE_INSTALL_PREFIX "/usr/local" CACHE PATH "Install path prefix" FORCE)
  unset(YK_INSTALL_HOME_PREFIX CACHE)
endif()

if(YK_INSTALL_PER_USER)
  set(yk_vst3_destination .vst3)
  set(yk_vst2_destination .vst)
  set(yk_program_destination .local/bin)
  set(yk_data_destinations
      .vst3/YKestrane.vst3/Contents/x86_64-linux/Quorvane/Data
      .vst/Quorvane/Data)
else()
  # Hosts search lib/vst3 and lib/vst themselves, never a multiarch library folder.
  set(yk_vst3_destination lib/vst3)
  set(yk_vst2_destination lib/vst)
  set(yk_program_destination ${CMAKE_INSTALL_BINDIR})
  set(yk_data_destinations ${CMAKE_INSTALL_DATADIR}/Quorvane/Data)
endif()

# The bundle folder as the post-build step made it; the VST 2 library is the same binary.
install(DIRECTORY ${CMAKE_BINARY_DIR}/YKestrane.vst3
        DESTINATION ${yk_vst3_destination}
        USE_SOURCE_PERMISSIONS)
install(TARGETS YKestrane LIBRARY DESTINATION ${yk_vst2_destination})
get_target_property(yk_installed_data_file kestranedata_file YK_DATA_FILE)
foreach(destination IN LISTS yk_data_destinations)
  install(FILES ${yk_installed_data_file} DESTINATION ${destination})
endforeach()
# The documentation texts go into each data folder's "DocEffects".
get_target_property(yk_doc_files doc_files YK_DOC_FILES)
foreach(destination IN LISTS yk_data_destinations)
  install(FILES ${yk_doc_files} DESTINATION ${destination}/DocEffects)
endforeach()
# The style files go into a "YTexturedStyles" folder beside each data folder's "Data".
get_target_property(yk_styles_folder style_files YK_STYLES_FOLDER)
foreach(destination IN LISTS yk_data_destinations)
  get_filename_component(yk_product_folder ${destination} DIRECTORY)
  install(FILES ${yk_styles_folder}/Base.ystyle ${yk_styles_folder}/Walnut.ystyle ${yk_styles_folder}/settings.xml
          DESTINATION ${yk_product_folder}/YTexturedStyles)
endforeach()
# The shipped presets go into the product folder itself ("Quorvane", beside "Data"): a user
# without a preset file of their own gets a copy at the first use of the presets. The active-preset
# list goes beside them, where the plug-in reads it in place.
get_target_property(yk_presets_file presets_file YK_PRESETS_FILE)
get_target_property(yk_active_presets_file presets_file YK_ACTIVE_PRESETS_FILE)
foreach(destination IN LISTS yk_data_destinations)
  get_filename_component(yk_product_folder ${destination} DIRECTORY)
  install(FILES ${yk_presets_file} ${yk_active_presets_file} DESTINATION ${yk_product_folder})
endforeach()
install(TARGETS ykrender RUNTIME DESTINATION ${yk_program_destination})

# Everything the rules above copy, made by one target: building it is enough for `cmake --install`
# (the set-up builds only this in its release build).
add_custom_target(install_inputs)
add_dependencies(install_inputs YKestrane YKestraneBundle kestranedata_file presets_file doc_files style_files ykrender)
