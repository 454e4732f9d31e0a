n = net()
SEND(n, "nowhere")
