# NEWS as the metainfo's release notes: the latest release first, items that
# go on over several lines, and text that CMake's lists or XML would
# otherwise mangle (; [ ] \ & < >); what is not yet released is in no
# release's notes. A version without an entry is refused.
#   cmake -DMODULE_DIR=cmake -DWORK_DIR=DIR -P ReleaseNotesTest.cmake
list(APPEND CMAKE_MODULE_PATH ${MODULE_DIR})
include(ReleaseNotes)

file(
    WRITE ${WORK_DIR}/NEWS
    [=[
The file's own introduction, which is no release:
  Vikorel VERSION (YYYY-MM-DD)
- not an item either

Unreleased
----------
- Not released yet, so in no release's notes.

Vikorel 0.2 (2027-03-01)
------------------------
- Dates typed as 1.3.2027; the year [1900, 2050] & more <kept>,
  a back\slash too.
- A second item.

Vikorel 0.1 (2026-12-15)
------------------------
- The first release.
]=])

vikorel_read_news(${WORK_DIR}/NEWS 0.2)
set(expected
    [=[
    <release version="0.2" date="2027-03-01">
      <description>
        <ul>
          <li>Dates typed as 1.3.2027; the year [1900, 2050] &amp; more &lt;kept&gt;, a back\slash too.</li>
          <li>A second item.</li>
        </ul>
      </description>
    </release>
    <release version="0.1" date="2026-12-15">
      <description>
        <ul>
          <li>The first release.</li>
        </ul>
      </description>
    </release>
]=])
if(NOT VIKOREL_RELEASES_XML STREQUAL expected)
    message(FATAL_ERROR "release notes differ; got:\n${VIKOREL_RELEASES_XML}")
endif()
if(NOT VIKOREL_RELEASE_DATE STREQUAL "2027-03-01")
    message(FATAL_ERROR "release date: got '${VIKOREL_RELEASE_DATE}'")
endif()

vikorel_read_news(${WORK_DIR}/NEWS 0.1)
if(NOT VIKOREL_RELEASE_DATE STREQUAL "2026-12-15")
    message(FATAL_ERROR "an earlier release's date: got '${VIKOREL_RELEASE_DATE}'")
endif()

# A version NEWS does not name stops the configuration (a child cmake, as
# FATAL_ERROR cannot be caught).
file(
    WRITE ${WORK_DIR}/missing.cmake
    "list(APPEND CMAKE_MODULE_PATH ${MODULE_DIR})
include(ReleaseNotes)
vikorel_read_news(${WORK_DIR}/NEWS 0.3)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/missing.cmake RESULT_VARIABLE status
                ERROR_VARIABLE error)
if(status EQUAL 0 OR NOT error MATCHES "NEWS has no entry \"Vikorel 0.3")
    message(FATAL_ERROR "a version without notes was taken: ${status} ${error}")
endif()
message(STATUS "release notes: as NEWS says")
