# Puts the starter part library next to the editor when that folder holds no
# library yet (neither LIB.DAT nor any LIB_n folder): a user's library is
# never overwritten. Called after each build with SRC and DST set.
file(GLOB existing "${DST}/LIB.DAT" "${DST}/LIB_*")
if(NOT existing)
  file(COPY "${SRC}/" DESTINATION "${DST}")
  message(STATUS "Bauteilbibliothek nach ${DST} kopiert")
endif()
