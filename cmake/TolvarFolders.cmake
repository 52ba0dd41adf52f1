# Each library of ours exposes its own folder, and only that, to the targets that link it.
# Its include root is <build>/include/<folder>, which holds nothing but a link named <folder>
# to the source folder: "platform/ListView.h" resolves for the users of platform, while
# "app/Form1.h" does not, so the one direction of dependency is kept by the compiler.
function(tolvar_expose_folder target)
    get_filename_component(folder ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set(root ${CMAKE_BINARY_DIR}/include/${folder})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
endfunction()
