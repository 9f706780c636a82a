-- The PipeWire rig has no sound device but its null sink: a machine's own is never used.
alsa_monitor.enabled = false
v4l2_monitor.enabled = false
libcamera_monitor.enabled = false
