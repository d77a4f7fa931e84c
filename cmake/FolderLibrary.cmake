# Sources include each other by folder ("record/ItemFile.h"). Each library
# hands on an include root that holds its own folder alone, so a source sees
# the folders of the libraries it links and no others: a layer that reaches
# past what it may use does not compile.
function(mgi_folder_library target folder)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${folder} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
