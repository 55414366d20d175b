# Marks the event input and output ports (atom sequences) of the generated dsp.ttl
# lv2:connectionOptional, so that hosts which connect only audio and control ports run the plug-in;
# the LV2 entry point gives the wrapper private buffers for ports left unconnected. Also checks
# that the ports carry the numbers the entry point was built with, and that the private output
# buffer holds the size the wrapper asks for. Running it again leaves the file as it is.
#
#   cmake -DTTL_FILE=<bundle>/dsp.ttl -DEVENT_INPUT_PORT=<n> -DEVENT_OUTPUT_PORT=<n>
#         -DEVENT_OUTPUT_BYTES=<bytes> -P MakeLv2AtomPortsOptional.cmake

foreach(variable TTL_FILE EVENT_INPUT_PORT EVENT_OUTPUT_PORT EVENT_OUTPUT_BYTES)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "${variable} is not set")
    endif()
endforeach()

file(READ "${TTL_FILE}" ttl)
set(original "${ttl}")

# Finds the one port description that opens with "a lv2:<direction> , atom:AtomPort ;" and
# adds the property before its closing bracket. Sets 'port' in the caller to the description.
function(make_event_port_optional direction index)
    set(opening "\t\ta lv2:${direction} , atom:AtomPort ;\n")
    string(FIND "${ttl}" "${opening}" begin)
    string(FIND "${ttl}" "${opening}" last REVERSE)
    if(begin EQUAL -1 OR NOT begin EQUAL last)
        message(FATAL_ERROR "${TTL_FILE}: expected exactly one atom ${direction} description")
    endif()

    string(SUBSTRING "${ttl}" ${begin} -1 rest)
    string(FIND "${rest}" "\t]" length)
    if(length EQUAL -1)
        message(FATAL_ERROR "${TTL_FILE}: the atom ${direction} description does not end")
    endif()
    string(SUBSTRING "${rest}" 0 ${length} port)

    if(NOT port MATCHES "\tlv2:index ${index} ;\n")
        message(FATAL_ERROR "${TTL_FILE}: the atom ${direction} is not port ${index}; "
                            "update the event port numbers of the LV2 entry point")
    endif()

    set(port "${port}" PARENT_SCOPE)
    if(port MATCHES "lv2:connectionOptional")
        return()
    endif()

    math(EXPR end "${begin} + ${length}")
    string(SUBSTRING "${ttl}" 0 ${end} before)
    string(SUBSTRING "${ttl}" ${end} -1 after)
    set(ttl "${before}\t\tlv2:portProperty lv2:connectionOptional ;\n${after}" PARENT_SCOPE)
endfunction()

make_event_port_optional(InputPort ${EVENT_INPUT_PORT})
make_event_port_optional(OutputPort ${EVENT_OUTPUT_PORT})

if(NOT port MATCHES "rsz:minimumSize ([0-9]+) ;")
    message(FATAL_ERROR "${TTL_FILE}: the atom OutputPort names no minimum size")
endif()
if(CMAKE_MATCH_1 GREATER EVENT_OUTPUT_BYTES)
    message(FATAL_ERROR "${TTL_FILE}: the event output asks for ${CMAKE_MATCH_1} bytes, more than the "
                        "${EVENT_OUTPUT_BYTES} of the LV2 entry point's private buffer")
endif()

if(NOT ttl STREQUAL original)
    file(WRITE "${TTL_FILE}" "${ttl}")
endif()
