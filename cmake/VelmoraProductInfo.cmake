# ProductInfo.h: the product's name, maker and version from the project() line, for every
# library that names the product (folders, files, window titles, the about screen).
configure_file("${CMAKE_CURRENT_LIST_DIR}/ProductInfo.h.in"
               "${CMAKE_CURRENT_BINARY_DIR}/generated/product/ProductInfo.h" @ONLY)

add_library(velmora_product_info INTERFACE)
target_include_directories(velmora_product_info INTERFACE "${CMAKE_CURRENT_BINARY_DIR}/generated/product")
