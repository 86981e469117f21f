# cmake -DOUT=file -DPARTS=a|b|c -P concat.cmake: OUT becomes the parts one after the other.
string(REPLACE "|" ";" parts "${PARTS}")
set(text "")
foreach(part IN LISTS parts)
  file(READ ${part} content)
  string(APPEND text "${content}")
endforeach()
file(WRITE ${OUT}.tmp "${text}")
file(RENAME ${OUT}.tmp ${OUT})
