# Unity builds: each target's sources compile in groups, one translation unit a group, which reads
# their common headers once. A source's group follows from a hash of its path alone, so taking a
# source out of the unity build leaves every other group as it was.

# The sources that compile on their own: each defines at file scope a name (in an anonymous
# namespace, static, or a macro) that another source of its group defines too, or (the plug-in
# factory's instance list) is an object of its own that test programs replace by their own
# definitions, or (the X window system's tests of the standard controls) reads the controls'
# headers before the X headers, whose macros take names of theirs.
set(YK_UNITY_SKIP
  hosts/common/YPluginInstances.cpp
  core/YAudioEffectPluginToAudioPluginAdapterMultiParameters.cpp
  dsp/files/YMP3Reader.cpp
  dsp/generators/YSignalGenerator.cpp
  editor/modulators/YModulationPanel.cpp
  dsp/meters/YOversampledPeakFilter.cpp
  effect/rotor/YKestraneRotorState.cpp
  foundation/text/YTextSearcher.cpp
  graphics/opengl/YOpenGLTexture.cpp
  graphics/stml/YSTMLItem.cpp
  graphics/stml/YSTMLParagraph.cpp
  gui/controls/YControlMessages.cpp
  gui/controls/YControlPainting.cpp
  gui/controls/YControlState.cpp
  gui/controls/YControlWindow.cpp
  gui/controls/YDocumentation.cpp
  gui/native/x11/YClipboardX11.cpp
  gui/standard/YClipboard.cpp
  gui/values/YValueUnits.cpp
  hosts/aax/YAudioPluginAAXAdapter.cpp
  modulation/multi/YMultiParameterSettings.cpp
  modulation/parameters/YParameterValueTemplates.cpp
  presets/YPresetManagerExchange.cpp
  presets/YPresetManagerImport.cpp
  streams/files/YStdFileStream.cpp
  streams/hash/YRIPEMDStream.cpp
  tests/auaax/YLibraryEntryTests.cpp
  tests/core/YPluginStateTests.cpp
  tests/editor/YModulationPanelTest.cpp
  tests/dsp/YAudioBufferYAFTests.cpp
  tests/dsp/dynamics/YDynamicsProcessorFollowerTests.cpp
  tests/dsp/equalizer/YEqualizerTests.cpp
  tests/dsp/generators/YSignalGeneratorXMLTests.cpp
  tests/dsp/meters/YMeterSourceTests.cpp
  tests/dsp/meters/YPluginMetersTests.cpp
  tests/dsp/meters/YSourceCrestStereoTests.cpp
  tests/dsp/meters/YSourceLoudnessEBUTests.cpp
  tests/dsp/meters/YSourcePeaksTests.cpp
  tests/dsp/meters/YSourceWaveformTests.cpp
  tests/effect/YKestraneModelChangeTests.cpp
  tests/foundation/YTranslationDictionaryTests.cpp
  tests/foundation/YUTF8Tests.cpp
  tests/graphics/YShapeKernelsTests.cpp
  tests/gui/YHelpTest.cpp
  tests/gui/YSplitterTest.cpp
  tests/gui/YValueControlTest.cpp
  tests/gui/styles/YBuildingRenderTest.cpp
  tests/hosts/YVST2HostTests.cpp
  tests/hosts/YVST3BundleTests.cpp
  tests/hosts/YVST3HostListsTests.cpp
  tests/hosts/YVST3LayoutTests.cpp
  tests/hosts/YVST3PluginFactoryTests.cpp
  tests/modulation/YMultiParameterArpPresetTests.cpp
  tests/modulation/YMultiParameterTests.cpp
  tests/opengl/OpenGLTestContext.cpp
  tests/opengl/YDrawerOpenGLShapeTests.cpp
  tests/opengl/YDrawerOpenGLTests.cpp
  tests/opengl/YOpenGLTextureTests.cpp
  tests/plugin/YChannelModesTests.cpp
  tests/streams/YHTTPStreamTests.cpp
  tests/tools/YRenderHostInputTests.cpp
  tests/tools/YRenderHostModulationTests.cpp
  tests/tools/YRenderHostTests.cpp
  tests/tools/YRenderOptionsTests.cpp
  tests/tools/YWAVWriterThreadTests.cpp
  tests/vst3adapter/YVST3AdapterTests.cpp
  tests/vst3adapter/YVST3ProductAutomationTests.cpp
  tests/vst3adapter/YVST3ProductModelSwitchTests.cpp
  tools/kestranedata/YRotorResponse.cpp
  tools/render/YRenderJob.cpp
  tools/render/YRenderOptions.cpp
)

# About this many sources a group: larger groups read the common headers fewer times; the test
# programs' sources, which define more helpers of the same names, come in smaller ones.
set(YK_UNITY_GROUP_SIZE 16)
set(YK_UNITY_TEST_GROUP_SIZE 8)

function(yk_unity_folders result)
  set(folders ${PROJECT_SOURCE_DIR})
  set(pending ${PROJECT_SOURCE_DIR})
  while(pending)
    list(POP_FRONT pending folder)
    get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
    list(APPEND folders ${children})
    list(APPEND pending ${children})
  endwhile()
  set(${result} ${folders} PARENT_SCOPE)
endfunction()

# Gives every source of every unity-built target of the project its group.
function(yk_apply_unity_groups)
  list(TRANSFORM YK_UNITY_SKIP PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE skipped)
  yk_unity_folders(folders)
  foreach(folder IN LISTS folders)
    get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(unity ${target} UNITY_BUILD)
      if(NOT unity)
        continue()
      endif()
      set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
      get_target_property(sources ${target} SOURCES)
      # The number of groups counts the skipped sources too, so that skipping one moves no other.
      set(files)
      set(count 0)
      foreach(source IN LISTS sources)
        if(source MATCHES "^\\$<" OR NOT source MATCHES "\\.(cpp|c)$")
          continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE file)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${file} inside)
        if(inside)
          math(EXPR count "${count} + 1")
          if(NOT file IN_LIST skipped)
            list(APPEND files ${file})
          endif()
        endif()
      endforeach()
      # So do the shared helpers it takes from object libraries, compiled there once.
      get_target_property(libraries ${target} LINK_LIBRARIES)
      foreach(library IN LISTS libraries)
        if(TARGET ${library})
          get_target_property(type ${library} TYPE)
          if(type STREQUAL "OBJECT_LIBRARY")
            get_target_property(objects ${library} SOURCES)
            list(LENGTH objects size)
            math(EXPR count "${count} + ${size}")
          endif()
        endif()
      endforeach()
      set(size ${YK_UNITY_GROUP_SIZE})
      set(tests_folder ${PROJECT_SOURCE_DIR}/tests)
      cmake_path(IS_PREFIX tests_folder ${folder} in_tests)
      if(in_tests)
        set(size ${YK_UNITY_TEST_GROUP_SIZE})
      endif()
      math(EXPR groups "(${count} + ${size} - 1) / ${size}")
      foreach(file IN LISTS files)
        cmake_path(RELATIVE_PATH file BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE name)
        string(MD5 hash ${name})
        string(SUBSTRING ${hash} 0 6 hash)
        math(EXPR group "0x${hash} % ${groups}")
        set_source_files_properties(${file} DIRECTORY ${folder} PROPERTIES UNITY_GROUP ${target}_${group})
      endforeach()
    endforeach()
  endforeach()
endfunction()
