# The settings file: the INI rules, TIniFile over them, and the sound
# setting the main window reads at creation and writes at destruction.
add_library(pendral_settings STATIC
  ${CMAKE_CURRENT_LIST_DIR}/IniProfile.cpp ${CMAKE_CURRENT_LIST_DIR}/IniProfile.h
  ${CMAKE_CURRENT_LIST_DIR}/IniFile.cpp ${CMAKE_CURRENT_LIST_DIR}/IniFile.h
  ${CMAKE_CURRENT_LIST_DIR}/SoundSetting.cpp ${CMAKE_CURRENT_LIST_DIR}/SoundSetting.h)
target_include_directories(pendral_settings PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(pendral_settings PUBLIC Qt6::Core pendral_guard)
