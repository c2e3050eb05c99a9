# The releases as NEWS tells them (its format is described at its top):
#   vikorel_read_news(NEWS_FILE VERSION)
# sets, in the caller's scope,
#   VIKOREL_RELEASE_DATE    the date of VERSION's entry (YYYY-MM-DD)
#   VIKOREL_RELEASES_XML    every release as AppStream <release> elements,
#                           the latest first, each with its notes
# A VERSION without an entry stops the configuration: a release is made
# with its notes. The items of an "Unreleased" entry are in no release.
function(vikorel_read_news news version)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${news})
    file(READ ${news} content)
    # One list item per line: what CMake's lists would read as a separator
    # or as quoting is set aside and put back at the end.
    string(REPLACE "\\" "@BACKSLASH@" content "${content}")
    string(REPLACE "[" "@OPENING_BRACKET@" content "${content}")
    string(REPLACE "]" "@CLOSING_BRACKET@" content "${content}")
    string(REPLACE ";" "@SEMICOLON@" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")

    set(xml "")
    set(in_release FALSE)
    set(item "")
    set(release_date "")
    foreach(line IN LISTS lines)
        if(line MATCHES
           "^Vikorel ([0-9][0-9.]*) \\(([0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9])\\)$")
            _vikorel_news_close_item()
            if(in_release)
                string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
            endif()
            string(APPEND xml
                   "    <release version=\"${CMAKE_MATCH_1}\" date=\"${CMAKE_MATCH_2}\">\n"
                   "      <description>\n        <ul>\n")
            if(CMAKE_MATCH_1 STREQUAL version)
                set(release_date ${CMAKE_MATCH_2})
            endif()
            set(in_release TRUE)
        elseif(line STREQUAL "Unreleased")
            _vikorel_news_close_item()
            if(in_release)
                string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
            endif()
            set(in_release FALSE)
        elseif(in_release AND line MATCHES "^- (.*)$")
            _vikorel_news_close_item()
            set(item "${CMAKE_MATCH_1}")
        elseif(in_release AND NOT item STREQUAL "" AND line MATCHES "^  +(.*)$")
            string(APPEND item " ${CMAKE_MATCH_1}")
        endif()
    endforeach()
    _vikorel_news_close_item()
    if(in_release)
        string(APPEND xml "        </ul>\n      </description>\n    </release>\n")
    endif()
    if(release_date STREQUAL "")
        message(FATAL_ERROR "NEWS has no entry \"Vikorel ${version} (YYYY-MM-DD)\": "
                            "a release is made with its notes (docs/releasing.md)")
    endif()
    string(REPLACE "@SEMICOLON@" ";" xml "${xml}")
    string(REPLACE "@CLOSING_BRACKET@" "]" xml "${xml}")
    string(REPLACE "@OPENING_BRACKET@" "[" xml "${xml}")
    string(REPLACE "@BACKSLASH@" "\\" xml "${xml}")
    set(VIKOREL_RELEASE_DATE ${release_date} PARENT_SCOPE)
    set(VIKOREL_RELEASES_XML "${xml}" PARENT_SCOPE)
endfunction()

# The item read so far, as an XML list item (a macro: it works on the
# caller's variables).
macro(_vikorel_news_close_item)
    if(NOT item STREQUAL "")
        string(REPLACE "&" "&amp;" item "${item}")
        string(REPLACE "<" "&lt;" item "${item}")
        string(REPLACE ">" "&gt;" item "${item}")
        string(APPEND xml "          <li>${item}</li>\n")
        set(item "")
    endif()
endmacro()
