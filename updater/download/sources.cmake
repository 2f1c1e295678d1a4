# The sources of the download's portable logic, for every build that compiles them.
set(QUARN_DOWNLOAD_LOGIC_SOURCES)
foreach(file
    header_map.cpp
    request_target.cpp
    server_setting.cpp
    redirect_rule.cpp
    stall_rule.cpp
    base64.cpp
    body_digest.cpp
    body_framing.cpp
    p256_curve.cpp
    update_key.cpp
    ecdsa_signature.cpp
    update_signature.cpp
    shown_value.cpp
    update_answer.cpp
    download_worker.cpp)
  list(APPEND QUARN_DOWNLOAD_LOGIC_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${file})
endforeach()
