<%@ Language="VBScript" CodePage="1252" %>
<%
Option Explicit
Dim item, qty, pickupDay, days, i, total
item = Trim(Request.QueryString("item"))
If item = "" Then item = "Harbour sourdough"
qty = Request.Form("qty")
If Not IsNumeric(qty) Then qty = 1
days = Array("Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday")
total = CDbl(qty) * 2.10
' Orders are mailed to the shop; nothing is stored on the server.
%>
<!DOCTYPE HTML PUBLIC "-//W3C//DTD HTML 4.01 Transitional//EN" "http://www.w3.org/TR/html4/loose.dtd">
<html>
<head>
<meta http-equiv="Content-Type" content="text/html; charset=windows-1252">
<title>Order online - Harbour Street Bakery</title>
<link rel="stylesheet" type="text/css" href="css/site.css">
</head>
<body>
<div id="page">

<div id="header">
  <a href="index.html"><img src="images/logo.gif" width="160" height="48" alt="Harbour Street Bakery" border="0"></a>
  <p class="tagline">Baking on Harbour Street since 1952</p>
</div>

<ul id="nav">
  <li><a href="index.html">Home</a></li>
  <li><a href="about.html">About us</a></li>
  <li><a href="menu/index.html">Our bread &amp; cakes</a></li>
  <li><a href="specials.php">Today's specials</a></li>
  <li><a href="news/index.html">News</a></li>
  <li class="current"><a href="order.asp">Order online</a></li>
  <li><a href="contact.html">Contact</a></li>
</ul>

<div id="content">
<h1>Order for collection</h1>
<% If Request.ServerVariables("REQUEST_METHOD") = "POST" Then %>
  <p class="today">Thank you! Your order of <%= qty %> &times; <%= Server.HTMLEncode(item) %>
  (&pound;<%= FormatNumber(total, 2) %>) will be ready on <%= Server.HTMLEncode(Request.Form("day")) %>.</p>
<% Else %>
<form action="order.asp?item=<%= Server.URLEncode(item) %>" method="post">
<table border="0" cellpadding="4" cellspacing="0" summary="Order form">
  <tr>
    <td><label for="item">Item</label></td>
    <td><input type="text" id="item" name="item" size="30" value="<%= Server.HTMLEncode(item) %>"></td>
  </tr>
  <tr>
    <td><label for="qty">Quantity</label></td>
    <td><input type="text" id="qty" name="qty" size="3" value="<%= qty %>"></td>
  </tr>
  <tr>
    <td><label for="day">Collect on</label></td>
    <td><select id="day" name="day">
<% For i = 0 To UBound(days) %>
      <option<% If i = 5 Then Response.Write " selected" %>><%= days(i) %></option>
<% Next %>
    </select></td>
  </tr>
  <tr>
    <td>&nbsp;</td>
    <td><input type="submit" class="button" value="Place order"></td>
  </tr>
</table>
</form>
<% End If %>
<p class="small">Orders placed after 4 pm are baked the day after next. Questions? <a href="contact.html">Contact us</a>.</p>
</div>

<!--#include virtual="/includes/footer.html" -->

</div>
</body>
</html>
