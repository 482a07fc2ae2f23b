# Makes one voice pack: the digits 0..9 spoken by espeak-ng in one language, brought to the
# app's one loudness, as WAV and as OGG files (the server answers one of the two sets, see
# --pack-format).
# -DVOICE=espeak voice -DOUT=folder -DTMP=folder -DTOOL=server_assets
# [-DLIST=text for a LIST chunk in each WAV]
file(MAKE_DIRECTORY ${OUT} ${TMP})
set(raw -t raw -r 22050 -c 1 -b 16 -e signed-integer -L)
foreach(d RANGE 9)
  execute_process(COMMAND espeak-ng -v ${VOICE} -s 140 -w ${TMP}/${d}_raw.wav "${d}"
    RESULT_VARIABLE rc)
  if(rc)
    message(FATAL_ERROR "espeak-ng failed for ${VOICE} ${d}")
  endif()
  # Trim the silence around the word and leave a short pause; then the loudness.
  execute_process(COMMAND sox ${TMP}/${d}_raw.wav ${raw} ${TMP}/${d}_trim.raw
      silence 1 0.02 0.3% reverse silence 1 0.02 0.3% reverse norm -1 pad 0.03 0.08
    RESULT_VARIABLE rc)
  if(NOT rc)
    execute_process(COMMAND ${TOOL} level ${TMP}/${d}_trim.raw ${TMP}/${d}.raw 22050
      RESULT_VARIABLE rc)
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
  # The encoder takes some of the highs the loudness weighs: what it cost is given back in a
  # second encoding, and the result must be on the target.
  set(gain 0)
  foreach(pass 1 2)
    if(NOT rc)
      execute_process(COMMAND sox ${raw} ${TMP}/${d}.raw -C 5 ${OUT}/${d}.ogg gain ${gain}
        RESULT_VARIABLE rc)
    endif()
    if(NOT rc)
      execute_process(COMMAND sox ${OUT}/${d}.ogg ${raw} ${TMP}/${d}_ogg.raw RESULT_VARIABLE rc)
    endif()
    if(NOT rc)
      execute_process(COMMAND ${TOOL} loudness ${TMP}/${d}_ogg.raw 22050 OUTPUT_VARIABLE miss
        OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_VARIABLE why RESULT_VARIABLE rc)
      if(rc AND pass EQUAL 2)
        message(STATUS "${why}")
      endif()
      if(rc AND pass EQUAL 1)
        set(gain ${miss})
        set(rc 0)
      elseif(NOT rc)
        break()
      endif()
    endif()
  endforeach()
  if(rc)
    message(FATAL_ERROR "sox or server_assets failed for ${VOICE} ${d}")
  endif()
endforeach()
