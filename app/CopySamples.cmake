# Puts the sample schedule and notes beside the executable when none are there yet.
foreach(name tolvar.csv read.txt)
    if(NOT EXISTS "${TARGET_DIR}/${name}")
        file(COPY "${SOURCE_DIR}/${name}" DESTINATION "${TARGET_DIR}")
    endif()
endforeach()
