# Makes one voice pack: the digits 0..9 spoken by espeak-ng in one language, as WAV and
# as OGG files (the server answers one of the two sets, see --pack-format).
# -DVOICE=espeak voice -DOUT=folder -DTMP=folder -DTOOL=server_assets
# [-DLIST=text for a LIST chunk in each WAV]
file(MAKE_DIRECTORY ${OUT} ${TMP})
foreach(d RANGE 9)
  execute_process(COMMAND espeak-ng -v ${VOICE} -s 140 -w ${TMP}/${d}_raw.wav "${d}"
    RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "espeak-ng failed for ${VOICE} ${d}")
  endif()
  # Trim the silence around the word, leave a short pause, even out the loudness.
  set(fx silence 1 0.02 0.3% reverse silence 1 0.02 0.3% reverse norm -1 pad 0.03 0.08)
  execute_process(COMMAND sox ${TMP}/${d}_raw.wav -r 22050 -c 1 ${OUT}/${d}.ogg ${fx}
    RESULT_VARIABLE rc)
  if(NOT rc)
    execute_process(COMMAND sox ${TMP}/${d}_raw.wav -r 22050 -c 1 -b 16 -e signed-integer -L
      -t raw ${TMP}/${d}.raw ${fx} RESULT_VARIABLE rc)
  endif()
  if(NOT rc)
    if(DEFINED LIST)
      execute_process(COMMAND ${TOOL} wav ${TMP}/${d}.raw ${OUT}/${d}.wav 22050 "${LIST}"
        RESULT_VARIABLE rc)
    else()
      execute_process(COMMAND ${TOOL} wav ${TMP}/${d}.raw ${OUT}/${d}.wav 22050
        RESULT_VARIABLE rc)
    endif()
  endif()
  if(rc)
    message(FATAL_ERROR "sox or server_assets failed for ${VOICE} ${d}")
  endif()
endforeach()
