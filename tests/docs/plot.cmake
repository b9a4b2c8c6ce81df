# cmake -DPLOT=scripts/plot -DSIM=<balls-sim> -DOUT=<folder> -P plot.cmake:
# scripts/plot for a scene other than the specified one, every mass 1 and no
# grid, takes its totals from the run: a starting energy of 1.5 and its step
# of a double, 2^-52 (in the shortest text that reads back to it), not the
# specified scene's 96 and 2^-46; and it writes its figures. With a
# restitution below 1 it says the energy's change as an energy and a share
# of the start, not as a count of steps of a double in the quadrillions. Every key it depends on is written out, so that it holds
# whatever the defaults.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E env BALLS_SIM=${SIM}
    bash ${PLOT} --scene "mass=equal&grid=0&sheet=5&velocity=1,1,1" --ticks 1000 --out ${OUT}
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "scripts/plot failed (${failed}):\n${output}")
endif()
foreach(expected "balls: 26; kinetic energy 1.5 at tick 0" "a step of a double there: 2.220446049250313e-16"
    "momentum at tick 0: (1, 1, 1)")
  string(FIND "${output}" "${expected}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "scripts/plot did not say \"${expected}\":\n${output}")
  endif()
endforeach()
foreach(figure balls-sim physics-energy physics-momentum physics-collisions)
  if(NOT EXISTS ${OUT}/${figure}.png)
    message(SEND_ERROR "scripts/plot wrote no ${figure}.png:\n${output}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env BALLS_SIM=${SIM}
    bash ${PLOT} --scene "restitution=0.5&walls=1" --ticks 1000 --out ${OUT}/restitution
  RESULT_VARIABLE failed OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(failed)
  message(FATAL_ERROR "scripts/plot failed (${failed}):\n${output}")
endif()
if(NOT output MATCHES "the change: -[0-9.]+, -[0-9.]+ % of the start\n" OR output MATCHES "[0-9]{7,} steps")
  message(SEND_ERROR "scripts/plot did not say the fall of the energy as an energy and a share:\n${output}")
endif()
