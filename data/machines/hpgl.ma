; HPGL for pen plotters and cutting plotters: PU moves with the pen (or knife) up, PD with it
; down, AA draws arcs about an absolute centre. 40 plotter units per millimetre.
; Each layer selects its own pen (SP) and speed (VS).  The language is described in README.md.

[Standards]
Extension=plt
ToolDownInHeader=0
LayerStartInHeader=0
StartNumber=0
NumberStep=0
Factor=40
Tolerance=0.001
MaxArcAngle=0
MaxArcLength=0
Optimization=1
RectangleCenter=0
Sorting=c
Direction=n
; for the run-time estimate: the speed VS is in cm/s, pen-up moves at 40 cm/s
FeedUnit=cm/s
RapidRate=24000

[LayerParameter]
LayerParameter $n Pen 1 2 3 4 5 6 7 8
LayerParameter $v Speed_cm/s 20 5 10 40

[Code]
ProgramStart = {
  `IN;
`
  `PU%.0f` x
  `,%.0f;
` y
}

ProgramEnd = {
  `PU;
`
  `SP0;
`
}

LayerStart = {
  `SP$n;
`
  `VS$v;
` feed
}

Rapid_move = {
  `PU%.0f` x
  `,%.0f;
` y
}

ContourStart = { }

ToolDown = {
  `PD;
`
}

ToolUp = {
  `PU;
`
}

TabUp = {
  `PU;
`
}

TabDown = {
  `PD;
`
}

; Over a holding tab the knife is up: a pen-up move to the end of the tab.
Move = {
  `PD%.0f` x notab
  `PU%.0f` x tab
  `,%.0f;
` y
}

Move_and_switch_tool_offset_left_on = {
  `PD%.0f` x
  `,%.0f;
` y
}

Move_and_switch_tool_offset_right_on = {
  `PD%.0f` x
  `,%.0f;
` y
}

Move_and_switch_tool_offset_off = {
  `PD%.0f` x
  `,%.0f;
` y
}

Circular_move_clockwise_<180_deg = {
  `AA%.0f` i notab
  `,%.0f` j notab
  `,%.3f;
` a notab
  `PU%.0f` x tab
  `,%.0f;
` y tab
}

Circular_move_clockwise_>180_deg = {
  `AA%.0f` i notab
  `,%.0f` j notab
  `,%.3f;
` a notab
  `PU%.0f` x tab
  `,%.0f;
` y tab
}

Circular_move_counterclockwise_<180_deg = {
  `AA%.0f` i notab
  `,%.0f` j notab
  `,%.3f;
` a notab
  `PU%.0f` x tab
  `,%.0f;
` y tab
}

Circular_move_counterclockwise_>180_deg = {
  `AA%.0f` i notab
  `,%.0f` j notab
  `,%.3f;
` a notab
  `PU%.0f` x tab
  `,%.0f;
` y tab
}

Point = {
  `PU%.0f` x
  `,%.0f;
` y
  `PD;
`
  `PU;
`
}
