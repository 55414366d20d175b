# Links a tool or test against the plug-in's shared-code library without compiling JUCE again:
# the JUCE module sources stay private to the library, only its include paths are re-exported.
function(sarovin_link_shared_code target)
    target_include_directories(${target} PRIVATE $<TARGET_PROPERTY:Sarovin,INCLUDE_DIRECTORIES>)
    target_include_directories(${target} SYSTEM PRIVATE $<TARGET_PROPERTY:Sarovin,INTERFACE_SYSTEM_INCLUDE_DIRECTORIES>)
    target_link_libraries(${target} PRIVATE Sarovin)
endfunction()
