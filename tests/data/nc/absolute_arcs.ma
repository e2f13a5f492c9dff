; A broken generator, kept to show that a written program is checked against the path: in
; G-code, I and J give the arc centre relative to the arc start (as the NC reader and every
; controller take them), but its arc blocks write the centre absolute (value words i and j
; without rel).
[Standards]
Extension=nc
ToolDownInHeader=0
LayerStartInHeader=0
StartNumber=0
NumberStep=0
Factor=1.0
Tolerance=0.001
Optimization=1
Sorting=c
SafeHeight=5

[Code]
ProgramStart = {
  `G21 G90
`
  `G0 Z5
`
  `G0 X%.3f` x
  ` Y%.3f
` y
}
ProgramEnd = {
  `M30
`
}
ToolDown = {
  `G1 Z-1 F200
`
}
ToolUp = {
  `G0 Z5
`
}
Rapid_move = {
  `G0 X%.3f` x
  ` Y%.3f
` y
}
Move = {
  `G1 X%.3f` x
  ` Y%.3f
` y
}
Circular_move_clockwise_<180_deg = {
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i
  ` J%.3f
` j
}
Circular_move_clockwise_>180_deg = {
  `G2 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i
  ` J%.3f
` j
}
Circular_move_counterclockwise_<180_deg = {
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i
  ` J%.3f
` j
}
Circular_move_counterclockwise_>180_deg = {
  `G3 X%.3f` x
  ` Y%.3f` y
  ` I%.3f` i
  ` J%.3f
` j
}
