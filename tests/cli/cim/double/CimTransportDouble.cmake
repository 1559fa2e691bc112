# cim_transport_double(<test program>): links the CIM transport double into
# the program and wraps the transport's entry points (by their mangled
# names) so that the product's calls reach the double.
function(cim_transport_double target)
  set(_dir ${PROJECT_SOURCE_DIR}/tests/cli/cim/double)
  target_sources(${target} PRIVATE ${_dir}/CimTransportDouble.cpp)
  target_include_directories(${target} PRIVATE ${_dir})
  foreach(_sym
      _Z14CimGetInstanceP14CmdSettingsObjP11CimInstance
      _Z21CimEnumerateInstancesP14CmdSettingsObjPKcS2_RSt6vectorIP11CimInstanceSaIS5_EE
      _Z17CimCreateInstanceP14CmdSettingsObjP11CimInstance
      _Z17CimDeleteInstanceP14CmdSettingsObjP11CimInstance
      _Z13CimReferencesP14CmdSettingsObjP11CimInstancejPKcRSt6vectorIS2_SaIS2_EE
      _Z15CimInvokeMethodP14CmdSettingsObjP11CimInstancePKcS2_S2_)
    target_link_options(${target} PRIVATE -Wl,--wrap=${_sym})
  endforeach()
endfunction()
