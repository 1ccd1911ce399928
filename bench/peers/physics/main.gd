# The scene of bench/physics_bench.cpp in the peer engine: the bus as a raycast vehicle on a
# plane among 500 static boxes, 20 boxes pushed every step and 10 trigger areas. Steps it for
# a warm-up and then for the measured steps, and prints one line of JSON with the wall time per
# step. Run headless by bench/peers/run_physics_peer; "--empty" builds nothing (the engine's own
# cost of a frame, taken off the scene's).
extends SceneTree

const STATIC_BOXES = 500
const MOVERS = 20
const TRIGGERS = 10
const WARM_STEPS = 100

var steps = 3000
var empty = false
var movers = []
var bus = null
var step = 0
var started = 0


func _initialize():
	for arg in OS.get_cmdline_args():
		if arg.begins_with("--steps="):
			steps = int(arg.substr(8, arg.length()))
		elif arg == "--empty":
			empty = true
	if not empty:
		_build()


func _build():
	_static_box(Vector3(0, -0.5, 0), Vector3(1000, 1, 1000))
	var count = 0
	for i in range(-15, 16):
		for j in range(-15, 16):
			if count >= STATIC_BOXES:
				break
			if abs(i) < 4 and abs(j) < 4:
				continue
			_static_box(Vector3(i * 16.0, 2, j * 16.0), Vector3(8, 4, 8))
			count += 1
	for i in range(TRIGGERS):
		var area = Area.new()
		area.add_child(_shape(Vector3(6, 4, 12), Vector3.ZERO))
		area.translation = Vector3(-40.0 + 9.0 * i, 2, -30)
		root.add_child(area)
	for i in range(MOVERS):
		var body = RigidBody.new()
		body.mass = 30
		body.add_child(_shape(Vector3(1, 1, 1), Vector3.ZERO))
		body.translation = Vector3(-20.0 + 2.0 * i, 0.5, 30)
		root.add_child(body)
		movers.append(body)
	_bus()


func _bus():
	# CarController::BusSetup: four wheels, the rear ones driven, the front ones steered.
	bus = VehicleBody.new()
	bus.mass = 11000
	bus.can_sleep = false
	bus.add_child(_shape(Vector3(2.5, 2.65, 11.5), Vector3(0, 1.7, 0.5)))
	bus.translation = Vector3(0, 0.1, 0)
	for z in [3.6, -2.6]:
		for x in [-1.05, 1.05]:
			var wheel = VehicleWheel.new()
			wheel.translation = Vector3(x, 0.9, z)
			wheel.wheel_radius = 0.5
			wheel.wheel_rest_length = 0.4
			wheel.suspension_travel = 0.25
			wheel.suspension_stiffness = 30
			wheel.suspension_max_force = 1e6
			wheel.damping_compression = 4.4
			wheel.damping_relaxation = 3.0
			wheel.wheel_friction_slip = 1.8
			wheel.wheel_roll_influence = 0.02
			wheel.use_as_steering = z > 0
			wheel.use_as_traction = z < 0
			bus.add_child(wheel)
	root.add_child(bus)
	# After the wheels joined the body in the tree: the body hands these to its wheels then.
	bus.steering = 0.2
	bus.engine_force = 8000


func _shape(size, offset):
	var shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = size * 0.5
	shape.shape = box
	shape.translation = offset
	return shape


func _static_box(position, size):
	var body = StaticBody.new()
	body.add_child(_shape(size, Vector3.ZERO))
	body.translation = position
	root.add_child(body)


# Once per physics step, before the physics server steps: the movers get their velocity as the
# game's walkers do.
func _iteration(_delta):
	for i in range(movers.size()):
		var a = 0.05 * step + i
		movers[i].linear_velocity = Vector3(2 * sin(a), 0, 2 * cos(a))
	if step == WARM_STEPS:
		started = OS.get_ticks_usec()
	elif step == WARM_STEPS + steps:
		var elapsed = OS.get_ticks_usec() - started
		# Where the bus is and how fast it goes, so that a scene that fell apart shows.
		var at = bus.translation if bus else Vector3.ZERO
		var speed = bus.linear_velocity.length() if bus else 0.0
		var engine = ProjectSettings.get_setting("physics/3d/physics_engine")
		print("{\"engine\": \"%s\", \"steps\": %d, \"empty\": %s, \"us_per_step\": %.3f, \"bus\": [%.2f, %.2f, %.2f], \"bus_speed\": %.2f}" % [
			engine, steps, "true" if empty else "false", float(elapsed) / steps, at.x, at.y, at.z, speed])
		quit()
	step += 1
	return false
