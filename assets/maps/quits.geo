# Geometry of the map Quits, compiled into Maps/quits.gmap.
#
# World units, x to the east, z to the north, y up; the terrain spans 0..256 in x and z and
# is level (height 0) on the meadow from x 96 to 240 and z 30 to 170.
#
#   sector <name>                 one solid block: its outline extruded from bottom to top
#     height <bottom> <top>
#     faces <top slot> <bottom slot>
#     walls <slot>                texture slot of every wall ...
#     side <edge> <slot>          ... but this one (edges count from 0 along the outline)
#     rect <x0> <z0> <x1> <z1>    outline of a rectangle: edges south, east, north, west
#     point <x> <z>               or the outline point by point, counter-clockwise
#     button <edge> <link>        a button on that wall; link = the moving block it works
#     move <link> <travel>        a moving block: its link and travel (+ up, - down)
#   end
#   start <x> <z> <y> <kind>      a start position; kind 0 is the player's start
#
# Texture slots: 1 stone, 2 brick, 3 wood, 4 metal, 5 cobbles, 6 roof tiles, 7 rock,
# 8 plaster, 9 marble.

# --- The icon wall: the desktop's icons stand at x 190..230, z 110, 4 to 19 above the
# ground. Two marble pillars and a lintel frame them.
sector frame_west
  height 0 24
  faces 9 9
  walls 9
  rect 183 108 186 112
end
sector frame_east
  height 0 24
  faces 9 9
  walls 9
  rect 234 108 237 112
end
sector frame_lintel         # floats on the pillars
  height 24 26
  faces 9 9
  walls 9
  rect 183 108 237 112
end
sector panel_icons          # a stone post with a button that is linked to nothing
  height 0 8
  faces 1 1
  walls 1
  rect 176 104 180 105
  side 0 4
  button 0 2
end

# --- The house, west of the start: a wooden floor one step up, brick walls outside and
# plaster inside, stone wall ends, a door in the east wall, a tiled roof. In the back wall a
# metal gate (a moving block) with the exit button beside it.
sector house_floor
  height 0 1
  faces 3 1
  walls 1
  rect 148 60 172 80
end
sector house_wall_south
  height 1 9
  faces 1 1
  walls 1
  rect 148 60 172 61
  side 0 2
  side 2 8
end
sector house_wall_west
  height 1 9
  faces 1 1
  walls 1
  rect 148 61 149 79
  side 3 2
  side 1 8
end
sector house_wall_north_west
  height 1 9
  faces 1 1
  walls 1
  rect 148 79 158 80
  side 2 2
  side 0 8
  button 0 1                # the exit button: linked to the gate
end
sector house_gate
  height 1 9
  faces 4 4
  walls 4
  rect 158 79 163 80
  move 1 6
end
sector house_wall_north_east
  height 1 9
  faces 1 1
  walls 1
  rect 163 79 172 80
  side 2 2
  side 0 8
end
sector house_wall_east_south
  height 1 9
  faces 1 1
  walls 1
  rect 171 61 172 67
  side 1 2
  side 3 8
end
sector house_wall_east_north
  height 1 9
  faces 1 1
  walls 1
  rect 171 73 172 79
  side 1 2
  side 3 8
end
sector house_door_lintel
  height 7 9
  faces 3 3
  walls 3
  rect 171 67 172 73
end
sector house_roof
  height 9 10
  faces 6 3
  walls 3
  rect 147 59 173 81
end
sector house_table
  height 1 3
  faces 3 3
  walls 3
  rect 156 66 162 70
end

# --- Stairs to a lookout, a wooden bridge from it and a floating rock island.
sector step_1
  height 0 1
  faces 5 1
  walls 1
  rect 120 90 126 93
end
sector step_2
  height 0 2
  faces 5 1
  walls 1
  rect 120 93 126 96
end
sector step_3
  height 0 3
  faces 5 1
  walls 1
  rect 120 96 126 99
end
sector step_4
  height 0 4
  faces 5 1
  walls 1
  rect 120 99 126 102
end
sector step_5
  height 0 5
  faces 5 1
  walls 1
  rect 120 102 126 105
end
sector step_6
  height 0 6
  faces 5 1
  walls 1
  rect 120 105 126 108
end
sector step_7
  height 0 7
  faces 5 1
  walls 1
  rect 120 108 126 111
end
sector step_8
  height 0 8
  faces 5 1
  walls 1
  rect 120 111 126 114
end
sector lookout
  height 0 8
  faces 5 1
  walls 1
  rect 116 114 130 128
  button 1 3                # under the bridge, linked to nothing
end
sector bridge
  height 7 8
  faces 3 3
  walls 3
  rect 130 119 160 123
end
sector island
  height 6 9
  faces 5 7
  walls 7
  rect 160 112 170 130
end

# --- Blocks of several sizes and shapes on the meadow.
sector big_rock
  height 0 12
  faces 7 7
  walls 7
  rect 100 36 116 52
end
sector stone_block
  height 0 5
  faces 1 1
  walls 1
  rect 128 38 136 46
end
sector low_block
  height 0 2
  faces 5 1
  walls 1
  rect 140 40 144 44
end
sector crate_1
  height 0 2
  faces 3 3
  walls 3
  rect 222 58 224 60
end
sector crate_2
  height 0 2
  faces 3 3
  walls 3
  rect 225 58 227 60
end
sector crate_top             # rests on the two crates
  height 2 4
  faces 3 3
  walls 3
  rect 223 58 226 60
end
sector column
  height 0 18
  faces 9 9
  walls 9
  point 154 140
  point 152 143
  point 148 143
  point 146 140
  point 148 137
  point 152 137
end
sector corner_block
  height 0 6
  faces 5 1
  walls 2
  point 200 130
  point 215 130
  point 215 135
  point 205 135
  point 205 145
  point 200 145
end
sector wedge
  height 0 4
  faces 1 1
  walls 1
  point 230 120
  point 240 120
  point 235 130
end
sector sign                  # a floating metal sign with a button linked to nothing
  height 3 5
  faces 4 4
  walls 4
  rect 236 84 237 88
  button 3 4
end

# --- Blocks floating in the air.
sector floating_cube
  height 18 24
  faces 7 7
  walls 7
  rect 196 150 202 156
end
sector floating_diamond
  height 12 16
  faces 9 9
  walls 9
  point 104 146
  point 108 150
  point 104 154
  point 100 150
end
sector floating_slab
  height 5 6
  faces 1 1
  walls 1
  rect 226 140 234 146
end

# --- The start: on the meadow 34 units south of the icon wall, looking north at it (from
# there the top row of icons is still in view).
start 210 76 0 0
# A marker on the lookout; not a start point (kind 2).
start 123 121 8 2
