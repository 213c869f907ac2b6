# Run by `cpack -G DEB` on the staged files before they are packed: the manual page is compressed
# and the package's copyright file and changelog are added, where Debian keeps them. A plain
# `cmake --install` stays as it is: the page uncompressed, no package files.
set(share "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/usr/share")
set(doc "${share}/doc/wux")

# gzip -9n: the best compression, and no name or time stamp, so that the same sources give the
# same package.
function(compress file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${file} failed")
  endif()
endfunction()

compress("${share}/man/man1/wux.1")
file(MAKE_DIRECTORY "${doc}")
file(COPY "${CPACK_WUX_COPYRIGHT}" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
file(COPY "${CPACK_WUX_CHANGELOG}" DESTINATION "${doc}"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
compress("${doc}/changelog")
