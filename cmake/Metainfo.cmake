# cmake -DIN=template -DOUT=file -DMODALIASES=list -DVERSION=x.y.z -P Metainfo.cmake:
# fills the AppStream template with one <modalias> per line of the list.
file(STRINGS ${MODALIASES} aliases)
set(MODALIASES "")
foreach(alias ${aliases})
    string(APPEND MODALIASES "    <modalias>${alias}</modalias>\n")
endforeach()
string(REGEX REPLACE "\n$" "" MODALIASES "${MODALIASES}")
set(PROJECT_VERSION ${VERSION})
configure_file(${IN} ${OUT} @ONLY)
