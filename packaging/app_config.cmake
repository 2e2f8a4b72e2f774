# Reads the product's name, version, description and identifier from the
# application configuration the program is built with, so the package, its
# desktop entry and its metainfo never carry a second copy of them.
# Sets QM_PRODUCT_NAME, QM_VERSION, QM_DESCRIPTION and QM_APP_ID.

function(qm_config_string out file name)
  file(READ ${file} text)
  string(REGEX MATCH "${name} = *\n? *\"([^\"]*)\"" found "${text}")
  if(NOT found)
    message(FATAL_ERROR "${file} gives no ${name}")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()

set(QM_CONFIG_HEADER ${CMAKE_CURRENT_LIST_DIR}/../config/app_config.h)
set(QM_IDENTIFIER_HEADER ${CMAKE_CURRENT_LIST_DIR}/../src/core/application.h)
qm_config_string(QM_PRODUCT_NAME ${QM_CONFIG_HEADER} kProductName)
qm_config_string(QM_VERSION ${QM_CONFIG_HEADER} kVersion)
qm_config_string(QM_DESCRIPTION ${QM_CONFIG_HEADER} kDescription)
qm_config_string(QM_APP_ID ${QM_IDENTIFIER_HEADER} kAppIdentifier)
# A change of either file configures again.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_CONFIG_HEADER} ${QM_IDENTIFIER_HEADER})
