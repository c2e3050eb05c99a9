# The start-up yardstick: a window of stock widgets with the program's seven
# controls (StockWindow.cpp). The benchmarks build it on Linux; the Windows
# build adds its platform plugins and links it as what ships.
qt_add_executable(stock_window WIN32 ${CMAKE_CURRENT_LIST_DIR}/StockWindow.cpp)
target_link_libraries(stock_window PRIVATE Qt6::Widgets vikorel_identity vikorel_warnings)
# The design's geometry (ui/Design.h), a header only.
target_include_directories(stock_window PRIVATE ${PROJECT_SOURCE_DIR})
