# Makes the Windows download, ZIP, from the stripped programs PROGRAMS and
# the text files TEXTS, in one folder named FOLDER (cmake -P, from the target
# zip in cmake/windows.cmake). Two builds of one source give the same bytes,
# whoever makes them: every member has the release's date (EPOCH, seconds
# since 1970) and a fixed mode, the members are in a fixed order, and Info-
# ZIP stores no owner or extra timestamps (-X) and its times in UTC.

get_filename_component(stage ${ZIP} DIRECTORY)
set(stage ${stage}/zip)
file(REMOVE_RECURSE ${stage})
file(REMOVE ${ZIP})  # zip would add to an old one
file(MAKE_DIRECTORY ${stage}/${FOLDER})

set(members)
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${STRIP} -o ${stage}/${FOLDER}/${name} ${program} COMMAND_ERROR_IS_FATAL ANY)
  file(CHMOD ${stage}/${FOLDER}/${name} PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  list(APPEND members ${FOLDER}/${name})
endforeach()
foreach(text IN LISTS TEXTS)
  get_filename_component(name ${text} NAME)
  file(COPY_FILE ${text} ${stage}/${FOLDER}/${name})
  file(CHMOD ${stage}/${FOLDER}/${name} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND members ${FOLDER}/${name})
endforeach()
list(SORT members)

set(ENV{TZ} UTC)  # zip stores local times
execute_process(COMMAND touch -d @${EPOCH} ${members} WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND zip -X -D -q -9 ${ZIP} ${members} WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
