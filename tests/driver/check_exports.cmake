# Fails unless `nm -D` lists every export of the calling interface.
execute_process(COMMAND nm -D --defined-only ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
foreach(name DMXINIT DMXDRIVE DMXDRIVE2 DMXSENSE DMXDEMO DMXCAPTURE DMXCAPTURE2 DMXSEND DMXSEND2
             DMXPTCSND DMXPTCSND2 DMXPTCHSD DMXPTCHSD2 DMXDELTACAP DMXDELTACAP2 DMXIDENT DMXREV
             DMXSTANDARD DMXRELAX LIBVER)
  if(NOT symbols MATCHES " T ${name}\n")
    message(FATAL_ERROR "${name} is not exported by ${LIB}")
  endif()
endforeach()
message(STATUS "all twenty exports present")
